#pragma once

#include "zemvora.h"

#include <QString>

// The report library as this host sees it: loaded by file name with dlopen,
// every export looked up by its plain name. An export the loaded build lacks
// stays null and its menu entry is disabled.
class ZemvLibrary
{
public:
    ZemvLibrary() = default;
    ~ZemvLibrary();
    ZemvLibrary(const ZemvLibrary &) = delete;
    ZemvLibrary &operator=(const ZemvLibrary &) = delete;

    bool load(const QString &path);
    QString errorString() const { return m_error; }
    QString path() const { return m_path; }

    int (*Init)(ZemvInitInfo *) = nullptr;
    int (*Close)() = nullptr;
    int (*SetDrillDownCB)(ZemvDrillDownCB) = nullptr;
    int (*SetEMailAddrLookupCB)(ZemvEMailAddrLookupCB) = nullptr;
    uint8_t (*StartDCReport)(ZemvPageDrawCB, const char *, uint8_t) = nullptr;
    int (*GetReportNames)(char *, int) = nullptr;
    int (*RunReport)(const char *, const char *) = nullptr;
    int (*EditReport)(const char *) = nullptr;
    int (*NewReport)(const char *) = nullptr;
    int (*DeleteReport)(const char *) = nullptr;
    int (*OpenNavigator)() = nullptr;
    ZemvPageInfo *(*GetPageInfo)() = nullptr;
    uint8_t (*SetDefaults)(const ZemvDefaults *) = nullptr;
    ZemvDefaults *(*GetDefaults)() = nullptr;
    int (*ProcessEvents)() = nullptr;
    int (*RunReportToFile)(const char *, const char *, const char *, const char *) = nullptr;
    int (*GetLastError)(char *, int) = nullptr;

    // The library's last error text (empty without Zemv_GetLastError).
    QString lastError() const;

private:
    void *m_handle = nullptr;
    QString m_path;
    QString m_error;
};
