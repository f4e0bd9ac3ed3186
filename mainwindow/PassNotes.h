#pragma once

#include <QRgb>

#include <cstddef>
#include <string>

class QImage;
class QString;
struct PassResult;

// An automatic drawing no larger than this many pixels each way is said to
// be a file made for other angles.
inline constexpr int fewPixels = 12;

// A file's name as the notes show it, and the whole of it for the note's
// tip when the note shows only its ends (empty otherwise).
QString fileShown(const std::string& path);
QString fileTip(const std::string& path);

// After a whole pass of the file: why nothing shows, when nothing does;
// what a file written by hand holds that the robot reads otherwise than
// its writer meant. Empty when all is well. The picture is the area's on
// its paper; linePoints counts the kept lines' points that reached it.
QString passExplained(const PassResult& result, const std::string& file, const QImage& picture,
                      QRgb paper, std::size_t linePoints);
