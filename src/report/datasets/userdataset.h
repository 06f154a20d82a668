#pragma once

#include "dataset.h"

#include <functional>

namespace Zemv {

// A data set driven by callbacks (the DC report's "DC_DS", whose records are
// pages): the owner answers first, next, prior and end of data, and values by
// field name. Unset callbacks do nothing (end of data: true).
class UserDataSet : public DataSet
{
public:
    explicit UserDataSet(const QString &name = {});

    std::function<void()> onFirst;
    std::function<void()> onNext;
    std::function<void()> onPrior;
    std::function<bool()> onEof;
    std::function<QVariant(const QString &field)> onGetValue;

    void setFields(const QList<DataField> &fields) { m_fields = fields; }

    int fieldCount() const override { return int(m_fields.size()); }
    DataField field(int index) const override { return m_fields.at(index); }
    void first() override;
    void next() override;
    void prior();
    bool eof() const override;
    QVariant value(int field) const override;

private:
    QList<DataField> m_fields;
};

} // namespace Zemv
