#pragma once

#include <QGuiApplication>

namespace veilcast::cli {

// Painting text needs fonts, which need a Gui application, but no screen: commands that draw create
// one of these for their run.
class OffscreenGui
{
public:
    OffscreenGui()
        : m_application((prepare(), m_argc), m_argv)
    {}

private:
    static void prepare()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    int m_argc = 1;
    char m_name[13] = "veilcast-cli";
    char *m_argv[2] = {m_name, nullptr};
    QGuiApplication m_application;
};

} // namespace veilcast::cli
