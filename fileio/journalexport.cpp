// A journal entry's new bytes exported to a file of the user's choice, written as any file
// is (filewriter.cpp): `peltwright-skin journal export`.
#include "fileio.h"
#include "fileio_os.h"
#include "fileio_p.h"
#include "journalentry.h"

using namespace twjournal;

twFileError twExportJournalEntry(const std::string& name, const std::string& path, const std::string& journalFolder,
                                 twExportDamaged damaged, twExported* exported)
{
    std::string entryPath;
    bool setAside = false;
    twFileError error;
    const twos::Handle file = OpenNamedEntry(journalFolder, name, false, entryPath, setAside, error);
    if (file == twNoFileHandle)
        return error;
    std::string bytes;
    const bool read = twReadWhole(file, LargestEntry, bytes);
    const int readError = read ? 0 : twos::LastError();
    twos::Close(file);
    if (!read)
        return twErrorFromSystem(readError);
    twEntryHeader header;
    const twEntryState state = twDecodeEntry(bytes, header);
    twExported what;
    std::size_t begin = header.headerSize;
    std::string skin = header.path;
    what.Expected = header.newSize;
    if (state == twEntryState::Damaged && header.headerSize == 0) {
        const twSalvage salvage = twSalvageEntry(bytes);
        begin = salvage.begin;
        skin = salvage.path;
        what.Checked = salvage.intact;
        what.Expected = bytes.size() - begin;
    } else if (state != twEntryState::Whole) {
        what.Checked = false;  // cut short, or new bytes that are not what the header sums
    }
    if (begin == 0 || (!what.Checked && damaged != twExportDamaged::WhatIsThere)) {
        twFileError refused;
        refused.Problem = twFileProblem::DamagedEntry;
        return refused;
    }
    what.Size = bytes.size() - begin;
    if (state == twEntryState::Whole)
        what.Size = header.newSize;
    twFileWriter writer(path, journalFolder);
    // Its skin may be for its owner's eyes only: a copy is no more open than the skin.
    unsigned mode = 0600;
    if (skin.empty() || !twos::ModeOf(skin, mode))
        mode = 0600;
    writer.NewFileMode(mode);
    if (const twFileError opened = writer.Open(); opened.Failed())
        return opened;
    // A failed write is kept by the writer and given again by Commit().
    writer.Write(bytes.data() + begin, static_cast<std::size_t>(what.Size));
    if (const twFileError committed = writer.Commit(); committed.Failed())
        return committed;
    if (exported)
        *exported = what;
    return {};
}
