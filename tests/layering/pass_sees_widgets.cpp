// Must not build: the pass draws on a surface and knows no widget.
#include "platform/Image.h"
