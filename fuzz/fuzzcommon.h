#pragma once

// Shared set-up of the fuzz targets: a GUI application on the offscreen
// platform (layouts measure text), created once per process.

#include <QByteArray>
#include <QGuiApplication>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ZemvFuzz {

inline void initGui()
{
    // Never destroyed: the process ends without tearing Qt down under the fuzzer.
    static QGuiApplication *app = nullptr;
    if (app)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "zemvfuzz";
    static char *argv[] = {name, nullptr};
    app = new QGuiApplication(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

inline QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace ZemvFuzz
