/*
 * Gives the data files and folders their names as inline constants, one object shared by the
 * including sources.
 */
#pragma once
// Stand-in until the shared tables land.
inline const char* const gLocalConfigFileName = "RemoteLocalConfig.txt";
inline const char* const gUserStoreFileName = "Activation Infos.xfg";
inline const char* const gConfigFileName = "RemoteRX310.cfg";
inline const char* const gQrlCabinetsFolderName = "Qrl Cabinets";
inline const char* const gCabinetsFolderName = "Cabinets";
