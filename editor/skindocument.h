// The skin being edited, apart from the window that shows it: the target program, the six
// texts, the picture, the transparent colour, the file it belongs to and whether it holds
// changes that no save has written. The window is its view: its controls write through the
// setters here and show what the signals say changed.
#pragma once

#include "colorref.h"
#include "savedskin.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

class twJDSkin;

class TSkinDocument : public QObject
{
    Q_OBJECT

public:
    enum TextField { SkinName, SkinVersion, AuthorName, AuthorEmail, ICQNumber, Comments };
    static constexpr int TextFieldCount = 6;
    // The programs the editor offers, Jotter Desk and Rally Desk: a skin for any other is
    // saved with program 0, since the list can show no choice for it.
    static constexpr std::int32_t OfferedPrograms = 2;

    explicit TSkinDocument(QObject* parent = nullptr);

    // A new skin as start-up makes it before it reads a skin: Jotter Desk, no texts,
    // colour 000000, a 308 × 90 picture.
    static std::unique_ptr<twJDSkin> BlankSkin();
    // A white 308 × 90 picture with a black border, on which a skin's picture is shown.
    static QImage BlankPicture();

    // Takes over the skin read from `fileName` (empty: none), with no unsaved changes. The
    // skin's picture is made its width × height first and shown from the top-left of a
    // blank picture, as far as 308 × 90 reach.
    void Load(twJDSkin& skin, const QString& fileName);

    std::int32_t ProgramId() const { return content_.ProgramId; }
    const QString& Text(TextField field) const;
    const QImage& Picture() const { return content_.Picture; }
    COLORREF TransparentColor() const { return content_.TransparentColor; }
    const QString& SkinFileName() const { return fileName_; }
    bool SkinChanged() const { return changed_; }

    // Each setter is a change by the user: it marks the skin changed, and signals when the
    // value differs from what the skin held.
    void SetProgramId(std::int32_t programId);
    void SetText(TextField field, const QString& text);
    void SetPicture(const QImage& picture);
    // A colour picked from the picture that the window already shows is kept, as picked,
    // with no change: `change` false.
    void SetTransparentColor(COLORREF color, bool change = true);

    void SetSkinFileName(const QString& fileName);
    void SetSkinChanged(bool changed);

    // The complete skin exactly as Save would write it now, as a record of its own; neither
    // the document nor its change flag is touched.
    std::unique_ptr<twJDSkin> Snapshot() const;
    // What Snapshot() makes its record from: cheap to copy (texts and picture are shared)
    // and safe to hand to another thread, which can then make the record there.
    TSkinContent SnapshotContent() const;

signals:
    void ProgramIdChanged();
    void TextChanged(TSkinDocument::TextField field);
    void PictureChanged();
    void TransparentColorChanged();
    void SkinFileNameChanged();
    void SkinChangedChanged(bool changed);
    // Load replaced every field at once.
    void Loaded();
    // A setter ran: the user changed something, perhaps to the value it had.
    void Edited();

private:
    QString& TextRef(TextField field);

    TSkinContent content_;
    QString fileName_;
    bool changed_ = false;
};
