// Must not build: a drawing's model knows no widget.
#include <QWidget>
