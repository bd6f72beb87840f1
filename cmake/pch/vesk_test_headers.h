// The test files' shared headers, parsed once per build target.
#pragma once

#include <vesk_framework_headers.h>

#include <gtest/gtest.h>
