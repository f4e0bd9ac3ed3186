#pragma once

// The runtime's error classes, as the library offers them.
#include "api/errors.h"
