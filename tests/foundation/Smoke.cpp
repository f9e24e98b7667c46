/*
 * An empty test that passes as soon as the test program builds.
 */
#include <gtest/gtest.h>
TEST(FoundationSmoke, Builds) {}
