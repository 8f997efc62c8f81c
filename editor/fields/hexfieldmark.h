// Marks the BBGGRR field while its text is not a colour: a warning sign inside the field,
// and a tooltip that says what is wrong. The colour only changes once six hex digits stand.
// A screen reader hears what is wrong as the field's description, and the note about the
// colour while nothing is.
#pragma once

#include <QObject>
#include <QString>

class QAction;
class QLineEdit;

class THexFieldMark : public QObject
{
public:
    explicit THexFieldMark(QLineEdit* field);

    // What keeps `text` from being a colour; empty for six hex digits.
    static QString Problem(const QString& text);

    // What the field's description says while its text is a colour.
    void SetNote(const QString& note);

private:
    void Update();

    QLineEdit* field_;
    QAction* mark_;
    QString note_;
};
