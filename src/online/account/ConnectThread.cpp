#include "online/account/ConnectThread.h"

ConnectThread gConnectThread;

ConnectThread::ConnectThread() : juce::Thread ("ConnectThread") {}

ConnectThread::~ConnectThread() { stopThread (5000); }
