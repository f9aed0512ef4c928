/*
 * Checks the name that a directly constructed application object reports.
 */
#include <gtest/gtest.h>
#include "app/BrevionRemoteApplication.h"
TEST (Smoke, Name) { BrevionRemoteApplication a; EXPECT_EQ (a.getApplicationName(), "Brevion Remote RX310"); }
