/*
 * Walks a folder depth first and gathers its skin files, its dead .tws links and the folders read
 * into one listing. ListSkinFolder picks the separator once, from the folder as given, and
 * ListInto carries it and the shared listing down through every level. Entries are sorted before
 * anything is appended, so the result does not depend on the order the system lists them in.
 */
#include "skinfolder.h"

#include "fileio.h"
#include "layername.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// ".tws" in any letter case at the end of the name's bytes.
bool IsSkinName(const std::string& name)
{
    // Shorter names would put `end` before the first byte. ".tws" alone, exactly four bytes,
    // counts as a skin name.
    if (name.size() < 4)
        return false;
    const char* end = name.data() + name.size() - 4;
    const auto is = [](char byte, char lower) { return byte == lower || byte == lower - 'a' + 'A'; };
    return end[0] == '.' && is(end[1], 't') && is(end[2], 'w') && is(end[3], 's');
}

QString Separator([[maybe_unused]] const QString& folder)
{
#ifdef _WIN32
    // "C:\skins" gives a backslash; "C:/skins\old", which mixes both, gives '/'.
    if (folder.contains(QLatin1Char('\\')) && !folder.contains(QLatin1Char('/')))
        return QStringLiteral("\\");
#endif
    return QStringLiteral("/");
}

QString Joined(const QString& folder, const QString& separator, const std::string& name)
{
    // "/skins/" and "a.tws" give "/skins/a.tws", not a doubled slash.
    const bool ends = folder.endsWith(QLatin1Char('/'))
#ifdef _WIN32
                      || folder.endsWith(QLatin1Char('\\'))
#endif
        ;
    return (ends ? folder : folder + separator) + QtFileName(name);
}

// Adds the folder's skin files, then its subfolders' when `recursive`. The folder's own
// failure is given back; a subfolder's goes to Unreadable.
twFileError ListInto(const QString& folder, const QString& separator, bool recursive,
                     const std::function<bool()>& stop, TSkinFolderListing& listing)
{
    // Once Stopped is set, the calls still due from the loops further up return here at once,
    // without asking `stop` again.
    if (listing.Stopped || (stop && stop())) {
        listing.Stopped = true;
        return {};
    }
    std::vector<twFolderEntry> entries;
    const twFileError error = twListFolder(LayerFileName(folder), entries);
    // Returning before the append below keeps a folder that failed out of Folders.
    if (error.Failed())
        return error;
    listing.Folders.append(folder);
    // Bytes are compared, so "B.tws" comes before "a.tws".
    std::sort(entries.begin(), entries.end(),
              [](const twFolderEntry& a, const twFolderEntry& b) { return a.Name < b.Name; });
    QStringList dangling;
    for (const twFolderEntry& entry : entries)
        if ((entry.Kind == twEntryKind::RegularFile || entry.Kind == twEntryKind::LinkToRegularFile) &&
            IsSkinName(entry.Name))
            listing.Files.append(Joined(folder, separator, entry.Name));
        else if (entry.Kind == twEntryKind::LinkToNothing && IsSkinName(entry.Name))
            dangling.append(Joined(folder, separator, entry.Name));
    // After the folder's files, before its subfolders'.
    for (const QString& name : dangling) {
        listing.NotFiles.append(name);
        // With three files listed so far the index is 3: the link belongs before whatever a
        // subfolder adds next.
        listing.NotFilesBefore.append(listing.Files.size());
    }
    if (!recursive)
        return {};
    for (const twFolderEntry& entry : entries) {
        if (entry.Kind != twEntryKind::Folder)
            continue;
        const QString subfolder = Joined(folder, separator, entry.Name);
        const twFileError failed = ListInto(subfolder, separator, recursive, stop, listing);
        if (failed.Failed()) {
            // The walk goes on with the next subfolder. Both lists grow together, so an index in
            // one fits the other.
            listing.Unreadable.append(subfolder);
            listing.UnreadableErrors.append(failed);
        }
    }
    return {};
}

}  // namespace

TSkinFolderListing ListSkinFolder(const QString& folder, bool recursive, const std::function<bool()>& stop)
{
    TSkinFolderListing listing;
    listing.Error = ListInto(folder, Separator(folder), recursive, stop, listing);
    return listing;
}
