// The C entry points. Nothing may throw across this boundary: each export
// catches everything and answers with its failure value.

#include "zemvora.h"

#include "headlessrun.h"
#include "lasterror.h"
#include "zemvengine.h"
#include "ui/dcreports.h"
#include "ui/navigatorhost.h"
#include "ui/reportwindows.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <algorithm>

#include <cstring>
#include <exception>

using Zemv::TZemvEngine;
namespace LastError = Zemv::LastError;
namespace ReportWindows = Zemv::ReportWindows;

namespace {

// Runs fn and turns any exception into onError, with a qWarning line and a reason in LastError;
// unlike attempt it does not clear an earlier reason, so a call that succeeds leaves it in place.
template <typename Result, typename Fn>
Result guarded(const char *where, Result onError, Fn fn)
{
    try {
        return fn();
    } catch (const std::exception &e) {
        qWarning("zemvora: %s failed: %s", where, e.what());
        LastError::set(QStringLiteral("%1 failed: %2").arg(QLatin1String(where), QString::fromLocal8Bit(e.what())));
    } catch (...) {
        qWarning("zemvora: %s failed", where);
        LastError::set(QStringLiteral("%1 failed.").arg(QLatin1String(where)));
    }
    return onError;
}

// An export that can fail: it starts with no reason and leaves one when it
// fails, for Zemv_GetLastError on the same thread.
template <typename Result, typename Fn>
Result attempt(const char *where, Result onError, Fn fn)
{
    // Clearing first makes the reason read after a successful call empty rather than one left by
    // an earlier export on this thread.
    LastError::clear();
    return guarded(where, onError, fn);
}

} // namespace

extern "C" {

// A null record is answered before any guarded work, with ZEMV_INIT_FAILED and a reason; otherwise
// ReportWindows::init decides the answer.
ZEMV_API int Zemv_Init(ZemvInitInfo *info)
{
    if (!info) {
        LastError::set(QStringLiteral("No init record given."));
        return ZEMV_INIT_FAILED;
    }
    return attempt("Zemv_Init", int(ZEMV_INIT_FAILED), [info] { return ReportWindows::init(info); });
}

ZEMV_API int Zemv_Close(void)
{
    // Built on guarded, so closing keeps the last reason; even an exception answers 0.
    return guarded("Zemv_Close", 0, [] {
        TZemvEngine::instance().close();
        return 0;
    });
}

// The callback is stored as given, null included, and the answer is always 0.
ZEMV_API int Zemv_SetDrillDownCB(ZemvDrillDownCB cb)
{
    TZemvEngine::instance().setDrillDownCB(cb);
    return 0;
}

ZEMV_API int Zemv_SetEMailAddrLookupCB(ZemvEMailAddrLookupCB cb)
{
    TZemvEngine::instance().setEMailAddrLookupCB(cb);
    return 0;
}

ZEMV_API int Zemv_GetReportNames(char *buffer, int bufferSize)
{
    // The value answered on an exception is the engine status read before the work starts.
    return attempt("Zemv_GetReportNames", TZemvEngine::instance().status(), [=] {
        qsizetype length = 0;
        const int rc = TZemvEngine::instance().getReportNames(buffer, bufferSize, &length);
        // Example: a 120-byte list in a 100-byte buffer still answers 0, but the reason says a
        // 121-byte buffer holds it; a 100-byte list in that buffer is also flagged, as no room is
        // left for the zero byte.
        if (rc != 0)
            LastError::set(QStringLiteral("The library failed to initialise."));
        else if (buffer && bufferSize > 0 && length >= bufferSize)
            LastError::set(QStringLiteral("The report list of %1 bytes was cut to the buffer's %2 bytes, without a "
                                          "terminating zero byte; a buffer of %3 bytes holds it")
                               .arg(length).arg(bufferSize).arg(length + 1));
        return rc;
    });
}

ZEMV_API int Zemv_DeleteReport(const char *reportName)
{
    return attempt("Zemv_DeleteReport", 0, [=] {
        TZemvEngine &engine = TZemvEngine::instance();
        // A null name becomes an empty name; any text in the engine's errorString becomes the
        // reason, whatever rc is.
        const int rc = engine.deleteReport(QString::fromUtf8(reportName ? reportName : ""));
        if (!engine.errorString().isEmpty())
            LastError::set(engine.errorString());
        return rc;
    });
}

ZEMV_API uint8_t Zemv_StartDCReport(ZemvPageDrawCB pageDraw, const char *reportFile, uint8_t landscape)
{
    // Answers 1 on an exception; otherwise the start result is passed through as a byte.
    return guarded("Zemv_StartDCReport", uint8_t(1), [=] {
        return uint8_t(Zemv::DCReports::start(pageDraw, QString::fromUtf8(reportFile ? reportFile : ""), landscape != 0));
    });
}

ZEMV_API int Zemv_RunDCReportToFile(ZemvPageDrawCB pageDraw, const char *reportFile, uint8_t landscape,
                                    const char *format, const char *outFile)
{
    // Answers ZEMV_ERR_EXPORT on an exception.
    return guarded("Zemv_RunDCReportToFile", int(ZEMV_ERR_EXPORT), [=] {
        return Zemv::DCReports::runToFile(pageDraw, QString::fromUtf8(reportFile ? reportFile : ""), landscape != 0,
                                          QString::fromUtf8(format ? format : ""),
                                          QString::fromUtf8(outFile ? outFile : ""));
    });
}

ZEMV_API ZemvPageInfo *Zemv_GetPageInfo(void)
{
    // Answers null on an exception.
    return guarded("Zemv_GetPageInfo", static_cast<ZemvPageInfo *>(nullptr),
                   [] { return TZemvEngine::instance().pageInfo(); });
}

ZEMV_API uint8_t Zemv_SetDefaults(const ZemvDefaults *defaults)
{
    // Copies the whole block byte for byte over the engine's block; a null pointer leaves it
    // unchanged, and the answer is 1 either way.
    if (defaults)
        std::memcpy(TZemvEngine::instance().defaults(), defaults, sizeof(ZemvDefaults));
    return 1;
}

ZEMV_API ZemvDefaults *Zemv_GetDefaults(void)
{
    // The pointer is the engine's own block, the one Zemv_SetDefaults copies into, so a host
    // writing through it changes the engine's defaults directly.
    return TZemvEngine::instance().defaults();
}

ZEMV_API int Zemv_RunReport(const char *reportName, const char *hostParams)
{
    // Only Run mode passes host parameters; Edit and New below pass empty ones.
    return attempt("Zemv_RunReport", int(ZEMV_ERR_REPORT), [=] {
        return ReportWindows::open(ReportWindows::Mode::Run, QString::fromUtf8(reportName ? reportName : ""),
                                   QString::fromUtf8(hostParams ? hostParams : ""));
    });
}

ZEMV_API int Zemv_EditReport(const char *reportName)
{
    return attempt("Zemv_EditReport", int(ZEMV_ERR_REPORT), [=] {
        return ReportWindows::open(ReportWindows::Mode::Edit, QString::fromUtf8(reportName ? reportName : ""), {});
    });
}

ZEMV_API int Zemv_NewReport(const char *reportName)
{
    return attempt("Zemv_NewReport", int(ZEMV_ERR_REPORT), [=] {
        return ReportWindows::open(ReportWindows::Mode::New, QString::fromUtf8(reportName ? reportName : ""), {});
    });
}

ZEMV_API int Zemv_OpenNavigator(void)
{
    return guarded("Zemv_OpenNavigator", int(ZEMV_ERR_REPORT), [] { return Zemv::NavigatorHost::open(); });
}

ZEMV_API int Zemv_ProcessEvents(void)
{
    // Answers whatever processEvents returns, or 0 on an exception.
    return guarded("Zemv_ProcessEvents", 0, [] { return ReportWindows::processEvents(); });
}

ZEMV_API int Zemv_RunReportToFile(const char *reportName, const char *hostParams, const char *format,
                                  const char *outFile)
{
    return attempt("Zemv_RunReportToFile", int(ZEMV_ERR_EXPORT), [=] {
        const TZemvEngine &engine = TZemvEngine::instance();
        // Readiness is checked before any application object is made; a nonzero code returns with
        // its reason and nothing runs.
        if (const int rc = Zemv::engineReadiness(engine)) {
            LastError::set(Zemv::notReadyReason(engine));
            return rc;
        }
        return Zemv::runReportToFile(engine.session(), QString::fromUtf8(reportName ? reportName : ""),
                                        QString::fromUtf8(hostParams ? hostParams : ""),
                                        QString::fromUtf8(format ? format : ""),
                                        QString::fromUtf8(outFile ? outFile : ""));
    });
}

ZEMV_API int Zemv_GetLastError(char *buffer, int bufferSize)
{
    return guarded("Zemv_GetLastError", 0, [=] {
        // The answer is the full UTF-8 length rather than the copied count, so the host can
        // compare it with bufferSize - 1 to see a cut; a null buffer or a size of 0 only asks for
        // the length.
        const QByteArray text = LastError::text().toUtf8();
        if (buffer && bufferSize > 0) {
            // Cut on a character boundary and always terminate.
            int n = int(std::min<qsizetype>(text.size(), bufferSize - 1));
            // Example: "aé" is 3 bytes, 61 C3 A9; with bufferSize 3, n is 2 and lands on A9, a
            // continuation byte, so n drops to 1 and only "a" plus the zero is written.
            while (n > 0 && n < text.size() && (uchar(text.at(n)) & 0xC0) == 0x80)
                --n;
            std::memcpy(buffer, text.constData(), size_t(n));
            buffer[n] = '\0';
        }
        return int(text.size());
    });
}

} // extern "C"
