#pragma once

#include <QString>
#include <QVariant>

namespace Zemv {

class ReportView;
class ReportComponent;

// What a layout script may ask of the preparation that runs it (the script's
// Engine): print a band now, the room left on the page, a new page, the page
// numbers, layout expressions evaluated where preparation stands.
class PreparationControl
{
public:
    virtual ~PreparationControl();
    // Prints the band of that name at the cursor (a new page when it does not
    // fit); false when the layout page has no such band.
    virtual bool showBand(const QString &bandName) = 0;
    virtual double freeSpace() const = 0; // layout units left above the page footer
    virtual double curY() const = 0;
    virtual void setCurY(double y) = 0;
    virtual void newPage() = 0;
    virtual int pageNo() const = 0;
    virtual int totalPages() const = 0; // 0 until the counting pass is done
    virtual bool finalPass() const = 0;
    // A layout expression (DS."Field", a variable) where preparation stands;
    // errors in *error.
    virtual QVariant evaluate(const QString &expression, QString *error) = 0;
    // Gives a variable of the layout a fixed value for the rest of the run;
    // false when the layout does not define it.
    virtual bool fixVariable(const QString &name, const QVariant &value) = 0;
};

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

    // The steps of preparation a layout script hooks into. Started and
    // finished enclose each pass; the control is valid in between.
    virtual void preparationStarted(PreparationControl *control) {}
    virtual void preparationFinished() {}
    virtual void pageStarted(ReportComponent *layoutPage) {}
    // Before a band prints (it may hide itself for this print) and after.
    virtual void bandBeforePrint(ReportComponent *band) {}
    virtual void bandAfterPrint(ReportComponent *band) {}
    // A data band moved to its next row, before it prints.
    virtual void afterData(ReportComponent *band) {}
    // True once a handler failed: preparation stops at the next step.
    virtual bool stopRequested() const { return false; }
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
    void preparationStarted(PreparationControl *control) override
    {
        if (m_inner)
            m_inner->preparationStarted(control);
    }
    void preparationFinished() override
    {
        if (m_inner)
            m_inner->preparationFinished();
    }
    void pageStarted(ReportComponent *layoutPage) override
    {
        if (m_inner)
            m_inner->pageStarted(layoutPage);
    }
    void bandBeforePrint(ReportComponent *band) override
    {
        if (m_inner)
            m_inner->bandBeforePrint(band);
    }
    void bandAfterPrint(ReportComponent *band) override
    {
        if (m_inner)
            m_inner->bandAfterPrint(band);
    }
    void afterData(ReportComponent *band) override
    {
        if (m_inner)
            m_inner->afterData(band);
    }
    bool stopRequested() const override { return m_inner && m_inner->stopRequested(); }

private:
    ReportEvents *m_inner;
};

} // namespace Zemv
