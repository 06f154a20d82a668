/*
 * Opens the report library with dlopen and copies each export, looked up by its plain symbol name,
 * into the matching public function pointer. The load fails when the file cannot be opened or when
 * any of Init, Close or GetDefaults is absent; every other pointer may stay null. The destructor
 * leaves the handle open. lastError asks the library for its error text through a fixed-size
 * buffer.
 */
#include "zemvlibrary.h"

#include <dlfcn.h>

#include <QByteArray>
#include <QFile>

namespace {

template <typename Fn>
void resolve(void *handle, Fn *&fn, const char *name)
{
    // dlsym gives null for a symbol the library lacks, so that export's pointer stays null and
    // must be checked before any call.
    fn = reinterpret_cast<Fn *>(dlsym(handle, name));
}

} // namespace

ZemvLibrary::~ZemvLibrary()
{
    // The library keeps Qt objects of this process alive (windows, the
    // application's fonts); unloading it before exit would pull them away.
}

bool ZemvLibrary::load(const QString &path)
{
    m_path = path;
    // RTLD_NOW binds all of the library's undefined symbols at load time, so a missing dependency
    // fails here instead of at a later call; RTLD_LOCAL keeps its symbols out of the global
    // lookup.
    m_handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        m_error = QString::fromLocal8Bit(dlerror());
        return false;
    }
    resolve(m_handle, Init, "Zemv_Init");
    resolve(m_handle, Close, "Zemv_Close");
    resolve(m_handle, SetDrillDownCB, "Zemv_SetDrillDownCB");
    resolve(m_handle, SetEMailAddrLookupCB, "Zemv_SetEMailAddrLookupCB");
    resolve(m_handle, StartDCReport, "Zemv_StartDCReport");
    resolve(m_handle, GetReportNames, "Zemv_GetReportNames");
    resolve(m_handle, RunReport, "Zemv_RunReport");
    resolve(m_handle, EditReport, "Zemv_EditReport");
    resolve(m_handle, NewReport, "Zemv_NewReport");
    resolve(m_handle, DeleteReport, "Zemv_DeleteReport");
    resolve(m_handle, OpenNavigator, "Zemv_OpenNavigator");
    resolve(m_handle, GetPageInfo, "Zemv_GetPageInfo");
    resolve(m_handle, SetDefaults, "Zemv_SetDefaults");
    resolve(m_handle, GetDefaults, "Zemv_GetDefaults");
    resolve(m_handle, ProcessEvents, "Zemv_ProcessEvents");
    resolve(m_handle, RunReportToFile, "Zemv_RunReportToFile");
    resolve(m_handle, GetLastError, "Zemv_GetLastError");
    // Only these three are required; callers must test every other pointer before using it.
    if (!Init || !Close || !GetDefaults) {
        m_error = QStringLiteral("%1 is not the Zemvora report library (Zemv_Init missing)").arg(path);
        return false;
    }
    return true;
}

QString ZemvLibrary::lastError() const
{
    if (!GetLastError)
        return {};
    // The buffer is zero-filled, so fromUtf8 on constData stops at the first zero and reads only
    // what the library wrote.
    QByteArray text(4096, '\0');
    GetLastError(text.data(), int(text.size()));
    return QString::fromUtf8(text.constData());
}
