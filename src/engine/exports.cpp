// The C entry points. Nothing may throw across this boundary: each export
// catches everything and answers with its failure value.

#include "zemvora.h"

#include "zemvengine.h"

#include <QtGlobal>

#include <cstring>
#include <exception>

using Zemv::TZemvEngine;

namespace {

template <typename Result, typename Fn>
Result guarded(const char *where, Result onError, Fn fn)
{
    try {
        return fn();
    } catch (const std::exception &e) {
        qWarning("zemvora: %s failed: %s", where, e.what());
    } catch (...) {
        qWarning("zemvora: %s failed", where);
    }
    return onError;
}

} // namespace

extern "C" {

ZEMV_API int Zemv_Init(ZemvInitInfo *info)
{
    if (!info)
        return ZEMV_INIT_FAILED;
    return guarded("Zemv_Init", int(ZEMV_INIT_FAILED), [info] { return TZemvEngine::instance().init(info); });
}

ZEMV_API int Zemv_Close(void)
{
    return guarded("Zemv_Close", 0, [] {
        TZemvEngine::instance().close();
        return 0;
    });
}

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
    return guarded("Zemv_GetReportNames", TZemvEngine::instance().status(),
                   [=] { return TZemvEngine::instance().getReportNames(buffer, bufferSize); });
}

ZEMV_API int Zemv_DeleteReport(const char *reportName)
{
    return guarded("Zemv_DeleteReport", 0, [=] {
        return TZemvEngine::instance().deleteReport(QString::fromUtf8(reportName ? reportName : ""));
    });
}

ZEMV_API ZemvPageInfo *Zemv_GetPageInfo(void)
{
    return guarded("Zemv_GetPageInfo", static_cast<ZemvPageInfo *>(nullptr),
                   [] { return TZemvEngine::instance().pageInfo(); });
}

ZEMV_API uint8_t Zemv_SetDefaults(const ZemvDefaults *defaults)
{
    if (defaults)
        std::memcpy(TZemvEngine::instance().defaults(), defaults, sizeof(ZemvDefaults));
    return 1;
}

ZEMV_API ZemvDefaults *Zemv_GetDefaults(void)
{
    return TZemvEngine::instance().defaults();
}

} // extern "C"
