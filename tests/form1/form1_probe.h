#pragma once

// The tests' way to Form1's private routine lives with the module, so that
// benchmarks reach it too.

#include "form1/form1_probe.h"
