#pragma once

#include <QColor>
#include <QIcon>

#include <string_view>

// Small line icons of the cue editors, drawn rather than taken from a font, so they look the same
// whatever fonts the system has.
namespace veilcast::playback::icons {

QIcon close(QColor colour);
QIcon moreActions(QColor colour);
QIcon duplicate(QColor colour);
QIcon trash(QColor colour);
// An eye, struck through when `struck` (what disabling does).
QIcon eye(QColor colour, bool struck);
// A padlock, closed or open.
QIcon lock(QColor colour, bool closed);
// A speaker, struck through when `struck` (a bypassed track).
QIcon speaker(QColor colour, bool struck);
QIcon plus(QColor colour);
// The mask kinds: a soft disc, a grid of cells and a solid bar.
QIcon blurKind(QColor colour);
QIcon pixelKind(QColor colour);
QIcon blackKind(QColor colour);
// A cue's type: a frame for "video", a speaker for "audio", a jump for "skip", a dot otherwise.
QIcon cueType(std::string_view type, QColor colour);

} // namespace veilcast::playback::icons
