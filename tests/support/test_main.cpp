/*
 * Runs the GoogleTest tests after calling UseExtendedPrecision once.
 */
#include <gtest/gtest.h>

#include "gaibu/platform/system.h"

int main(int argc, char** argv) {
  platform::UseExtendedPrecision();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
