#pragma once

// The clock of a paced drawing: the time, and a wait (PaceClock), as the
// library offers it.
#include "api/pace.h"
