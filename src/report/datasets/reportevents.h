#pragma once

#include <QString>
#include <QVariant>

namespace Zemv {

class ReportView;
class ReportComponent;

// Events of preparation. A handler is installed on the Report (setEvents);
// every method has a default that does nothing.
class ReportEvents
{
public:
    virtual ~ReportEvents();

    // Before an object is printed: the handler may change it (load a picture
    // into "CompanyLogo", give "Img" the DC page, change a text or hide it);
    // changes stay on the layout object for later prints.
    virtual void beforePrint(ReportComponent *object) {}
    // After the object has been printed (the DC report's end flag).
    virtual void afterPrint(ReportComponent *object) {}
    // A variable the layout does not define ("ZemvParam0"): set *value and return
    // true, or return false (the variable prints empty).
    virtual bool unknownVariable(const QString &name, QVariant *value) { return false; }
    // Progress: called after every finished page (pages so far) and now and then
    // while rows are read. Return false to cancel the preparation.
    virtual bool progress(int pages, int rows) { return true; }
};

// Passes every event on to another handler (none: the defaults); wrappers
// that watch one event derive from it and override just that one.
class ForwardingEvents : public ReportEvents
{
public:
    explicit ForwardingEvents(ReportEvents *inner) : m_inner(inner) {}
    void beforePrint(ReportComponent *object) override
    {
        if (m_inner)
            m_inner->beforePrint(object);
    }
    void afterPrint(ReportComponent *object) override
    {
        if (m_inner)
            m_inner->afterPrint(object);
    }
    bool unknownVariable(const QString &name, QVariant *value) override
    {
        return m_inner && m_inner->unknownVariable(name, value);
    }
    bool progress(int pages, int rows) override { return !m_inner || m_inner->progress(pages, rows); }

private:
    ReportEvents *m_inner;
};

} // namespace Zemv
