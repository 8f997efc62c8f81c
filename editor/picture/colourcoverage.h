// The line beside the transparent colour that says how much of the toolbar's 308 × 90 it
// makes see-through, counted as a save stores the picture, and warns when it is nowhere in
// it: a colour picked by hand or kept from another picture may match nothing. A blank new
// skin has no warning until a picture is loaded or a colour picked: there is nothing to
// warn of yet.
#pragma once

#include <QObject>
#include <QString>

class QEvent;
class QLabel;
class TSkinDocument;

class TColourCoverage : public QObject
{
    Q_OBJECT

public:
    // Keeps `label` saying it for the document's picture and colour.
    TColourCoverage(QLabel* label, const TSkinDocument* document);

    // What the label says when `count` of the 308 × 90 pixels have the colour: the count
    // and its share in whole percent, never 0 % while some match nor 100 % while some do
    // not ("<1 %", ">99 %" then); the warning when none match.
    static QString Text(int count);

signals:
    // The label says `text` now.
    void Changed(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Update();
    // The document holds the blank picture of a new skin that no file gave.
    bool BlankSkin() const;
    // The warning in a red that reads on the window's background, light or dark.
    void ShowWarningColour();

    QLabel* label_;
    const TSkinDocument* document_;
    bool warning_ = false;
    bool blank_ = false;  // a blank new skin, its picture and colour untouched since
    bool colouring_ = false;
};
