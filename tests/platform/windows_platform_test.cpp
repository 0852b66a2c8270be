// The Windows side of the file layer: names with any character, the
// program's folder, a delete that takes no wildcards, devices refused, and
// where the scratch files go.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/atomic_file.h"
#include "platform/file_identity.h"
#include "platform/file_channels.h"
#include "platform/file_error.h"
#include "platform/native_path.h"
#include "platform/scratch_folder.h"
#include "platform/scratch_lock.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::FileError;

// "Déjà vu € 日本.8xp": accents of the ANSI code page, a sign it may lack, and
// characters no single-byte code page has.
const char* const kUtf8Name = "D\xC3\xA9j\xC3\xA0 vu \xE2\x82\xAC \xE6\x97\xA5\xE6\x9C\xAC.8xp";
// The same name as kUtf8Name, character for character, in UTF-16: C3 A9 there is 00e9 here, E2 82
// AC is 20ac, E6 97 A5 is 65e5. The two must be changed together, as the first test compares one
// file's name with both.
const wchar_t* const kWideName = L"D\u00e9j\u00e0 vu \u20ac \u65e5\u672c.8xp";

// The name goes in as UTF-8 and is looked up again through wide characters, so a conversion
// through the code page on the way would show as a different or damaged name in the folder.
TEST(WindowsFiles, ANameOutsideTheCodePageIsWrittenAndReadUnderItsOwnName) {
    testing_support::TempFolder folder;
    const auto path = folder.path() / platform::path_from_utf8(kUtf8Name);
    platform::FileChannels channels;
    channels.open_for_writing_text(path, 1);
    channels.write_line(1, "Question #1");
    channels.close(1);

    std::vector<std::wstring> names;
    // Taken as wide strings, so the listing itself loses no character. Comparing the whole list
    // also shows that one write made one file and no second one under a mangled name.
    for (const auto& entry : fs::directory_iterator(folder.path())) names.push_back(entry.path().filename().wstring());
    EXPECT_EQ(names, std::vector<std::wstring>{kWideName});
    EXPECT_EQ(platform::utf8_from_path(path.filename()), kUtf8Name);

    std::FILE* file = platform::open_file_for_reading(path);
    char bytes[32] = {};
    const std::size_t n = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    // 13 bytes: 11 of text, then CR and LF. A read that translated line ends would drop the CR and
    // give 12; a write that translated a line already ending in CR LF would give CR CR LF, 14.
    EXPECT_EQ(std::string(bytes, n), "Question #1\r\n");  // no line-end translation either way
}

TEST(WindowsFiles, OpeningAMissingFileSaysSoInTheSystemsWords) {
    testing_support::TempFolder folder;
    try {
        platform::open_file_for_reading(folder / "missing.txt");
        FAIL() << "a missing file was opened";
    } catch (const FileError& e) {
        EXPECT_EQ(e.error_number(), ENOENT);
        EXPECT_FALSE(e.reason().empty());
        // Windows' message texts usually end in a line break, which would split any line the
        // reason is put into.
        EXPECT_NE(e.reason().back(), '\n');
    }
}

TEST(WindowsFiles, TheProgramFolderHoldsTheRunningProgram) {
    wchar_t own[MAX_PATH] = {};
    // A null module handle means the running executable. Its full path less the last part is the
    // folder expected: C:\a\t.exe gives C:\a.
    ASSERT_GT(::GetModuleFileNameW(nullptr, own, MAX_PATH), 0u);
    EXPECT_EQ(platform::program_folder(), fs::path(own).parent_path());
}

// Both patterns would match both decks if they were expanded. Since neither sign can be part of a
// Windows file name, no file can have such a name and an error is the right outcome. The plain
// delete at the end shows that ordinary names still work.
TEST(WindowsFiles, DeleteTakesNoWildcards) {
    testing_support::TempFolder folder;
    testing_support::write_bytes(folder / "deck1.8xp", {1});
    testing_support::write_bytes(folder / "deck2.8xp", {2});
    EXPECT_THROW(platform::delete_file(folder / "deck*.8xp"), FileError);
    EXPECT_THROW(platform::delete_file(folder / "deck?.8xp"), FileError);
    EXPECT_EQ(testing_support::folder_entries(folder.path()), (std::vector<std::string>{"deck1.8xp", "deck2.8xp"}));
    platform::delete_file(folder / "deck1.8xp");
    EXPECT_EQ(testing_support::folder_entries(folder.path()), std::vector<std::string>{"deck2.8xp"});
}

// NUL names a device and not a file in the current folder; text written to it would vanish without
// an error. After the refusal the channel must count as closed.
TEST(WindowsFiles, ADeviceUnderAFileNameIsRefused) {
    platform::FileChannels channels;
    EXPECT_THROW(channels.open_for_writing_text("NUL", 2), FileError);
    EXPECT_FALSE(channels.is_open(2));
}

// The inputs are made by hand, so that the choice depends on folders under root_ and not on the
// machine. inputs() leaves temporary_folder unset, which takes a test past the first choice; the
// one test of that choice sets it itself.
class WindowsScratchFolder : public ::testing::Test {
protected:
    platform::ScratchFolderInputs inputs(const fs::path& program, std::optional<std::string> local_app_data) {
        platform::ScratchFolderInputs result;
        result.program_folder = program;
        result.local_app_data = std::move(local_app_data);
        return result;
    }
    std::string utf8(const fs::path& path) { return platform::utf8_from_path(path); }

    testing_support::TempFolder root_;
};

// A window ended from the Task Manager leaves its scratch files, one holding
// the cards: in the user's temporary folder, never in the install folder,
// which uninstalling removes whole.
TEST_F(WindowsScratchFolder, AFolderOfTheUsersOwnInTheTemporaryFolderFirst) {
    // The program's folder exists and can take files, so it would be a valid choice too: that Temp
    // wins shows the order of the two.
    fs::create_directory(root_ / "Quizdeck-0.1.0");
    fs::create_directory(root_ / "Temp");
    auto given = inputs(root_ / "Quizdeck-0.1.0", utf8(root_ / "AppData"));
    given.temporary_folder = utf8(root_ / "Temp") + "\\";  // as GetTempPathW gives it
    const auto chosen = platform::choose_scratch_folder(given);
    EXPECT_EQ(chosen, root_ / "Temp" / "Quizdeck");
    EXPECT_TRUE(fs::is_directory(chosen));
    // Not even a trial file was left in the program's folder, and AppData, which the test never
    // made, was not created: the later choices left no trace.
    EXPECT_TRUE(fs::is_empty(root_ / "Quizdeck-0.1.0"));
    EXPECT_FALSE(fs::exists(root_ / "AppData"));
    EXPECT_EQ(platform::choose_scratch_folder(given), chosen);  // the next run finds it made
}

// Unlike its neighbours, this test uses the real settings of the running process, and compares
// what scratch_folder() picks by itself with the folder those settings name.
TEST_F(WindowsScratchFolder, ThisProgramsScratchFilesGoInTheUsersTemporaryFolder) {
    const auto mine = platform::current_scratch_folder_inputs();
    // Has to stop the test when unset, since the value is dereferenced below.
    ASSERT_TRUE(mine.temporary_folder);
    const auto chosen = platform::scratch_folder();
    EXPECT_EQ(chosen, platform::path_from_utf8(*mine.temporary_folder) / "Quizdeck");
    EXPECT_NE(chosen, mine.program_folder);
}

// With no temporary folder given, the program's folder comes next, used directly and without a
// Quizdeck folder inside it. AppData is offered as well and must stay unmade.
TEST_F(WindowsScratchFolder, TheProgramsFolderWhenFilesCanBeMadeThere) {
    fs::create_directory(root_ / "Quizdeck-0.1.0");
    EXPECT_EQ(platform::choose_scratch_folder(inputs(root_ / "Quizdeck-0.1.0", utf8(root_ / "AppData"))),
              root_ / "Quizdeck-0.1.0");
    EXPECT_TRUE(fs::is_empty(root_ / "Quizdeck-0.1.0"));  // the trial file is gone
    EXPECT_FALSE(fs::exists(root_ / "AppData"));
}

TEST_F(WindowsScratchFolder, ElseAFolderOfTheUsersOwnUnderLocalAppData) {
    fs::create_directory(root_ / "AppData");
    // A program folder where no file can be made (here: one that is a file).
    testing_support::write_bytes(root_ / "Program Files", {});
    // A file cannot hold other files whatever rights the user has, so this choice fails for an
    // administrator too, which taking away permissions might not ensure.
    const auto chosen = platform::choose_scratch_folder(inputs(root_ / "Program Files", utf8(root_ / "AppData")));
    EXPECT_EQ(chosen, root_ / "AppData" / "Quizdeck");
    EXPECT_TRUE(fs::is_directory(chosen));
    // The next run finds it made.
    EXPECT_EQ(platform::choose_scratch_folder(inputs(root_ / "Program Files", utf8(root_ / "AppData"))), chosen);
}

// Wine keeps no access lists on the folders of its Unix file system.
bool runs_under_wine() {
    // Wine's ntdll exports wine_get_version and Windows' own does not. GetModuleHandleW adds no
    // reference to the module, so there is nothing to release.
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

TEST_F(WindowsScratchFolder, TheFolderUnderLocalAppDataIsForThisUserAlone) {
    if (runs_under_wine()) GTEST_SKIP() << "Wine keeps no access lists on its folders";
    fs::create_directory(root_ / "AppData");
    // The program's folder does not exist, which leads the choice to AppData. The Quizdeck folder
    // is made by this very call, so the access list read below is the one it was given there.
    const auto chosen = platform::choose_scratch_folder(inputs(root_ / "missing", utf8(root_ / "AppData")));
    // One entry, this user's, nothing inherited from above.
    PACL dacl = nullptr;
    // dacl will point into this block and has no memory of its own: the descriptor is freed once,
    // after the last look at dacl.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(::GetNamedSecurityInfoW(chosen.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                      &dacl, nullptr, &descriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    // A null list would mean full access for everybody, the opposite of what is wanted, and
    // AceCount could not be read through it.
    ASSERT_NE(dacl, nullptr);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ::GetSecurityDescriptorControl(descriptor, &control, &revision);
    // The protected flag keeps inheritable entries of the parent folder out. Without it, a later
    // change to AppData's list could add other users here.
    EXPECT_NE(control & SE_DACL_PROTECTED, 0);
    EXPECT_EQ(dacl->AceCount, 1);
    ::LocalFree(descriptor);
}

TEST_F(WindowsScratchFolder, AFileUnderTheFoldersNameOrNoLocalAppDataIsAnError) {
    fs::create_directory(root_ / "AppData");
    testing_support::write_bytes(root_ / "AppData" / "Quizdeck", {});
    // Rules out the program's folder, so that each call below succeeds or fails by its
    // LocalAppData value alone.
    const auto missing = root_ / "missing";
    EXPECT_THROW(platform::choose_scratch_folder(inputs(missing, utf8(root_ / "AppData"))), FileError);
    EXPECT_THROW(platform::choose_scratch_folder(inputs(missing, std::nullopt)), FileError);
    // A relative value would be resolved against the current folder, so the scratch files would
    // land wherever the program happened to be started.
    EXPECT_THROW(platform::choose_scratch_folder(inputs(missing, "AppData")), FileError);  // not absolute
}

TEST(WindowsAtomicFile, AFolderOrADeviceIsRefusedAndLeftAsItIs) {
    testing_support::TempFolder folder;
    fs::create_directory(folder / "deck.8xp");
    const std::vector<std::uint8_t> deck = {1, 2, 3};
    EXPECT_THROW(platform::write_file_atomically(folder / "deck.8xp", deck), platform::NotRegularFileError);
    EXPECT_TRUE(fs::is_directory(folder / "deck.8xp"));
    EXPECT_THROW(platform::write_file_atomically("NUL", deck), platform::NotRegularFileError);
    // The folder is still the sole entry: the refused write left no temporary file beside it.
    EXPECT_EQ(testing_support::folder_entries(folder.path()), std::vector<std::string>{"deck.8xp"});
}

// Name and age must both fit. The stale and the other deck's file fit both and go; the fresh one
// fails by age; the last two are old enough but fail by name, the second because "old" stands
// where the others have six characters.
TEST(WindowsAtomicFile, OnlyThisToolsStaleTemporaryFilesAreRemoved) {
    testing_support::TempFolder folder;
    const auto stale = folder / ".quizdeck-Quizdeck.8xp.k3x9q0.tmp";
    const auto fresh = folder / ".quizdeck-Quizdeck.8xp.p4m2z8.tmp";  // a write running right now
    const auto other = folder / ".quizdeck-Other.8xp.k3x9q0.tmp";     // another deck's, gone too
    const auto users = folder / ".Quizdeck.8xp.backup";               // the user's own
    const auto unlike = folder / ".quizdeck-Quizdeck.8xp.old.tmp";    // not of the pattern
    for (const auto& path : {stale, fresh, other, users, unlike}) testing_support::write_bytes(path, {9});
    for (const auto& path : {stale, other, users, unlike}) {
        // Write access to the attributes is all that SetFileTime needs. The handle shares nothing,
        // so it must be closed before the write below, or the sweep could not delete the file.
        const HANDLE handle = ::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        FILETIME an_hour_ago{};
        ::GetSystemTimeAsFileTime(&an_hour_ago);
        // A FILETIME is one 64-bit count in two 32-bit halves. Joining them lets the subtraction
        // borrow from the high half.
        ULARGE_INTEGER t{{an_hour_ago.dwLowDateTime, an_hour_ago.dwHighDateTime}};
        // The count is in steps of 100 ns, 10,000,000 to a second. An hour is 36,000,000,000 of
        // them, more than 32 bits hold, hence the ULL.
        t.QuadPart -= 3600ULL * 10'000'000ULL;
        // Only the last-write time is set back; the creation time stays at now. The files are
        // expected to go all the same, so age is judged by the last write.
        an_hour_ago = {t.LowPart, t.HighPart};
        ::SetFileTime(handle, nullptr, nullptr, &an_hour_ago);
        ::CloseHandle(handle);
    }
    platform::write_file_atomically(folder / "Quizdeck.8xp", std::vector<std::uint8_t>{1, 2, 3});
    // The expected names are in byte order, where '.' comes before 'Q' and 'Q' before 'q'.
    EXPECT_EQ(testing_support::folder_entries(folder.path()),
              (std::vector<std::string>{".Quizdeck.8xp.backup", ".quizdeck-Quizdeck.8xp.old.tmp",
                                        ".quizdeck-Quizdeck.8xp.p4m2z8.tmp", "Quizdeck.8xp"}));
}

// A deck of the set held open by another program without sharing (a
// calculator link program, an editor) is found before anything is written:
// the set is refused whole, every old deck stays, nothing is left beside them.
TEST(WindowsFilesWrittenTogether, ADeckHeldOpenElsewhereIsFoundBeforeAnythingIsWritten) {
    testing_support::TempFolder folder;
    const std::vector<std::uint8_t> old_deck = {'o', 'l', 'd'};
    for (const char* name : {"w-1.8xp", "w-2.8xp"}) testing_support::write_bytes(folder / name, old_deck);
    // Others may read the deck but not write or delete it while this handle is open, and putting a
    // new file in its place needs the right to delete it.
    const HANDLE held = ::CreateFileW((folder / "w-2.8xp").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    {
        // The inner block ends the set while the deck is still held, so its clean-up has to manage
        // without touching w-2.8xp.
        platform::FilesWrittenTogether files;
        files.add(folder / "w-1.8xp", {1});
        EXPECT_THROW(files.add(folder / "w-2.8xp", {2}), FileError);
        // A refused add does not spoil the object: it still takes further files. w-3.8xp did not
        // exist before and must not appear afterwards.
        files.add(folder / "w-3.8xp", {3});
    }  // never committed
    ::CloseHandle(held);
    EXPECT_EQ(testing_support::read_bytes(folder / "w-1.8xp"), old_deck);
    EXPECT_EQ(testing_support::read_bytes(folder / "w-2.8xp"), old_deck);
    EXPECT_EQ(testing_support::folder_entries(folder.path()), (std::vector<std::string>{"w-1.8xp", "w-2.8xp"}));
}

TEST(WindowsFilesWrittenTogether, ASetOfNewAndOldDecksIsWrittenWhole) {
    testing_support::TempFolder folder;
    testing_support::write_bytes(folder / "w-1.8xp", {'o', 'l', 'd'});
    platform::FilesWrittenTogether files(platform::Durability::FlushReplaced);
    // to_string widens n to an int, so n = 2 gives the name w-2.8xp, while {n} is a deck of the
    // single byte 2. Only w-1.8xp exists beforehand.
    for (std::uint8_t n = 1; n <= 3; ++n) files.add(folder / ("w-" + std::to_string(n) + ".8xp"), {n});
    files.commit();
    for (std::uint8_t n = 1; n <= 3; ++n) {
        EXPECT_EQ(testing_support::read_bytes(folder / ("w-" + std::to_string(n) + ".8xp")), std::vector<std::uint8_t>{n});
    }
    // The three decks and nothing else: no temporary file and no saved copy of the old w-1.8xp.
    // The set object is still alive here, so commit() itself must have cleared them.
    EXPECT_EQ(testing_support::folder_entries(folder.path()).size(), 3u);
}

TEST(WindowsFileIdentity, OneFileHasOneIdentityWhateverPathReachesIt) {
    testing_support::TempFolder folder;
    testing_support::write_bytes(folder / "c.txt", {1});
    // The same content as c.txt, so that the inequality below shows identity does not come from
    // the bytes.
    testing_support::write_bytes(folder / "d.txt", {1});
    ASSERT_TRUE(::CreateHardLinkW((folder / "hard.txt").c_str(), (folder / "c.txt").c_str(), nullptr));
    const auto c = platform::file_identity(folder / "c.txt");
    ASSERT_TRUE(c);
    EXPECT_EQ(platform::file_identity(folder / "hard.txt"), c);
    EXPECT_EQ(platform::file_identity(folder / "C.TXT"), c);  // a case-blind file system
    EXPECT_NE(platform::file_identity(folder / "d.txt"), c);
    // A missing file gives an empty result, not an exception.
    EXPECT_FALSE(platform::file_identity(folder / "missing.txt"));
}

// Two windows of one user share the program's folder: their Write runs take turns.
TEST(WindowsScratchLock, ASecondHolderWaitsUntilTheFirstLetsGo) {
    testing_support::TempFolder folder;
    auto first = platform::lock_scratch_folder(folder.path());
    ASSERT_TRUE(first.held());
    // Written by the second thread and read by this one while both run, hence atomic.
    std::atomic<bool> second_held{false};
    std::thread second([&] {
        const auto lock = platform::lock_scratch_folder(folder.path());
        second_held = lock.held();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // EXPECT and not ASSERT: leaving the test here would destroy a thread not yet joined, which
    // ends the whole program.
    EXPECT_FALSE(second_held) << "the second took the lock while the first held it";
    // Assigning an empty lock releases the one held. It has to come before the join, because the
    // second thread is still waiting for it.
    first = platform::ScratchLock();  // lets go
    second.join();
    EXPECT_TRUE(second_held);
}

TEST(WindowsScratchLock, TheLockFileRemovedByItsHolderIsMadeAfreshForTheNext) {
    testing_support::TempFolder folder;
    {
        const auto lock = platform::lock_scratch_folder(folder.path());
        // The lock is handed over while still held, so no other holder can be using the file as it
        // is removed. The block's end then lets go, and the folder must be empty.
        platform::remove_scratch_lock_file(folder.path(), lock);
    }
    EXPECT_TRUE(testing_support::folder_entries(folder.path()).empty());
    const auto again = platform::lock_scratch_folder(folder.path());
    EXPECT_TRUE(again.held());
    // While the lock is held its file is there, and it is the only thing locking adds to the
    // folder.
    EXPECT_EQ(testing_support::folder_entries(folder.path()), std::vector<std::string>{platform::kScratchLockFileName});
}

TEST(WindowsScratchLock, ALockNeverLetGoIsGivenUpOnInsteadOfWaitedFor) {
    testing_support::TempFolder folder;
    // Held until the test ends, so the second call can finish only by running out of its 200 ms.
    // Both calls come from one thread: holding the lock gives no right to take it again.
    const auto first = platform::lock_scratch_folder(folder.path());
    EXPECT_THROW(platform::lock_scratch_folder(folder.path(), std::chrono::milliseconds(200)), FileError);
}

TEST(WindowsScratchLock, AFolderUnderTheLockFilesNameIsRefused) {
    testing_support::TempFolder folder;
    // The name is taken by something that cannot be opened as a lock file, so the call must end in
    // an error even though nobody holds the lock.
    fs::create_directory(folder / platform::kScratchLockFileName);
    EXPECT_THROW(platform::lock_scratch_folder(folder.path()), FileError);
}

}  // namespace
