// What a saved skin holds, whoever saves it: the editor's Save, the tool's create and set.
#pragma once

#include "colorref.h"
#include "targetprograms.h"
#include "twskin.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>

inline constexpr int SavedPictureWidth = 308;
inline constexpr int SavedPictureHeight = 90;
inline constexpr int SavedPicturePixels = SavedPictureWidth * SavedPictureHeight;
inline constexpr char16_t NoNameText[] = u"[no name]";

// What the user gives: the program, the six texts, the colour and the picture.
struct TSkinContent
{
    std::int32_t ProgramId = NewSkinProgramId;
    QString SkinName, SkinVersion, AuthorName, AuthorEmail, ICQNumber, Comments;
    COLORREF TransparentColor = 0;
    // Only its top-left 308 × 90 pixels are saved, white where it does not reach.
    QImage Picture;
    std::int32_t Param3 = 0, Param4 = 0;  // carried unchanged from the file the skin came from
};

// The skin exactly as a save writes it, as a record of its own.
std::unique_ptr<twJDSkin> MakeSavedSkin(const TSkinContent& content);

// The pieces, for a tool that changes some fields of a skin and keeps the others.
// The signature, Param1 = Param2 = 1, 308 × 90 with the picture made that size.
void ApplySaveRules(twJDSkin& skin);
// An empty name is stored as "[no name]".
std::u16string SavedSkinName(const QString& name);
// 308 × 90 from the picture's top-left, white beyond it.
void PutSavedPicture(twJDSkin& skin, const QImage& picture);
// How many of the 308 × 90 pixels that PutSavedPicture stores from `picture` have the
// colour `color` (its top byte aside, as the toolbar knocks it out): the white beyond a
// smaller picture's edge counts for white, a larger picture's pixels beyond 308 × 90 do
// not count. Quick enough for every pick of a drag: only the top-left part is read.
int TransparentPixelCount(const QImage& picture, COLORREF color);
// A bare LF gets its CR, as a typed line break is stored.
QString WithTypedLineBreaks(const QString& text);
