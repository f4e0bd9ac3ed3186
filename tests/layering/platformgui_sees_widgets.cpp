// Must not build: the drawing part of the platform needs no widget.
#include <QWidget>
