#pragma once

// The image control (TImage), as the library offers it, and what a robot
// draws on it through.
#include "api/forms.h"
#include "platform/Graphics.h"
#include "platform/Surface.h"
