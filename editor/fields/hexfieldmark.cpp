#include "fields/hexfieldmark.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QStyle>

namespace {

bool IsHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

}  // namespace

THexFieldMark::THexFieldMark(QLineEdit* field) : QObject(field), field_(field), mark_(new QAction(this))
{
    field_->addAction(mark_, QLineEdit::TrailingPosition);
    connect(field_, &QLineEdit::textChanged, this, &THexFieldMark::Update);
    Update();
}

QString THexFieldMark::Problem(const QString& text)
{
    for (QChar c : text)
        if (!IsHexDigit(c))
            // Written as they are, not as \u escapes, which lupdate reads as far as hex digits go.
            return QCoreApplication::translate("THexFieldMark",
                                               "“%1” is not a hex digit: type six of 0–9 and A–F, blue first (BBGGRR)")
                .arg(c);
    if (text.size() < 6)
        return QCoreApplication::translate(
            "THexFieldMark", "%n of 6 hex digits typed: the color changes at the sixth (BBGGRR)", nullptr,
            int(text.size()));
    return {};
}

void THexFieldMark::SetNote(const QString& note)
{
    note_ = note;
    Update();
}

void THexFieldMark::Update()
{
    const QString problem = Problem(field_->text());
    // The icon is looked up in the desktop's theme, which takes time: only when first shown.
    if (!problem.isEmpty() && mark_->icon().isNull())
        mark_->setIcon(field_->style()->standardIcon(QStyle::SP_MessageBoxWarning));
    mark_->setVisible(!problem.isEmpty());
    mark_->setToolTip(problem);
    field_->setToolTip(problem);
    field_->setAccessibleDescription(problem.isEmpty() ? note_ : problem);
}
