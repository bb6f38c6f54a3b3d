#pragma once

#include <QApplication>

#include <functional>
#include <optional>
#include <string>

namespace veilcast::workspace {

// The studio's application object: an exception that escapes an event's handler is written to the
// error log and the event loop goes on, instead of ending the program.
class StudioApplication : public QApplication
{
public:
    using QApplication::QApplication;

    // Where an uncaught error goes: the context ("event loop") and its message.
    std::function<void(const std::string &context, const std::string &message)> onUncaughtError;

    bool notify(QObject *receiver, QEvent *event) override;
};

// On a fatal signal (a crash), writes a record prepared now into `path`, then lets the signal end
// the program as it would have. The handler only opens, writes and closes: nothing it does can
// fail on a broken heap. False when the path is too long to keep.
bool installFatalSignalLog(const std::string &path);

// The record a crashed run left, removed once read; none after a clean run.
std::optional<std::string> takeFatalSignalRecord(const std::string &path);

} // namespace veilcast::workspace
