/*
 * Checks file links, each a path with a 64-bit stamp, from construction and ordering through undo
 * to their stored records. A picture link adds an undo control that listens to the link itself, so
 * a quiet store stays unknown to it until Notify is called. Reading a record fills a link
 * silently, while writing one also hands the link to the current document's manager. That manager
 * is state shared by the whole program, so the tests that install one set it back to null before
 * they check results. The last tests cover a named list of picture links, where only the links
 * decide what counts as a change.
 */
#include "document/archive/Blobs.h"
#include "document/objects/FileLink.h"
#include "document/objects/NamedFileLink.h"
#include "document/resources/DocumentSlot.h"
#include "TimingTestSupport.h"
#include "tests/document/CountingListener.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace timing_test;

TEST(FileLink, ConstructorsGivePathAndStamp)
{
    FakePlatform platform;
    // The links in the table are built as the table is initialised, so the fake file has to exist
    // before it. Otherwise its row would get stamp 0, like the missing file.
    platform.files[u"C:\\pics\\sky.png"] = 1700000000;
    const struct
    {
        const char* fault;
        QN_FileLink3 link;
        qvi_string path;
        // The two routes widen a 32-bit id differently: a module link keeps -2 as -2, while a
        // stored resource turns -1 into 0xFFFFFFFF, which is 4294967295. Since the stamp takes
        // part in ordering and equality, the two must not be mixed up.
        int64_t stamp;
    } cases[] = {
        {"a module resource: the module as path, the id as stamp",
         QN_FileLink3(5, u"common_res.dll"), u"common_res.dll", 5},
        {"a negative id is sign-extended", QN_FileLink3(-2, u"m.dll"), u"m.dll", -2},
        {"a file is stamped with its modification time",
         QN_FileLink3(qvi_string(u"C:\\pics\\sky.png")), u"C:\\pics\\sky.png", 1700000000},
        {"a missing file gets stamp 0", QN_FileLink3(qvi_string(u"C:\\gone.png")), u"C:\\gone.png",
         0},
        {"a stored resource names its module and id", QN_FileLink3(ResourceBlob(7, u"fx.dll")),
         u"fx.dll", 7},
        {"a stored resource's id is zero-extended", QN_FileLink3(ResourceBlob(-1, u"fx.dll")),
         u"fx.dll", 0xFFFFFFFFll},
        {"the default link", QN_FileLink3(), u"", 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.link.Path(), c.path) << c.fault;
        EXPECT_EQ(c.link.Stamp(), c.stamp) << c.fault;
    }
}

TEST(FileLink, BlobsWithoutAnIdAreNumberedInConstructionOrder)
{
    const QN_FileLink3 first(ResourceBlob(qvi_string(u"a.png")));
    const QN_FileLink3 second(ResourceBlob(qvi_string(u"b.png")));
    const QN_FileLink3 third(ResourceBlob(qvi_string(u"a.png")));
    EXPECT_EQ(first.Path(), u"a.png");
    // Only differences are checked, because the running number may already have advanced in
    // earlier tests. The third link repeats the first one's path, so the stamp alone keeps the two
    // apart and in order.
    EXPECT_EQ(second.Stamp(), first.Stamp() + 1);
    EXPECT_EQ(third.Stamp(), first.Stamp() + 2) << "the same name must still give a distinct link";
    EXPECT_TRUE(first < third);
}

TEST(FileLink, ExtensionAndFileName)
{
    const struct
    {
        const char* fault;
        qvi_string path;
        // The extension runs from the last dot of the whole path to its end, lower-cased and with
        // the dot. The search does not stop at a backslash, hence .5\pic for a file without an
        // extension in the directory v1.5.
        qvi_string extension;
        // The name is what follows the last backslash, with its case kept. A path without a
        // backslash gives an empty name, not the whole path.
        qvi_string fileName;
    } cases[] = {
        {"a module link", u"common_res.dll", u".dll", u""},
        {"upper case is lowered", u"C:\\Pics\\Sky.JPG", u".jpg", u"Sky.JPG"},
        {"no dot, no extension", u"C:\\pics\\readme", u"", u"readme"},
        {"a dot in a directory name counts", u"C:\\v1.5\\pic", u".5\\pic", u"pic"},
        {"only the last dot counts", u"a.tar.GZ", u".gz", u""},
        {"a trailing dot", u"pic.", u".", u""},
        {"an empty path", u"", u"", u""},
        {"the name after the last of two backslashes", u"a\\b\\c.gif", u".gif", u"c.gif"},
    };
    for (const auto& c : cases)
    {
        const QN_FileLink3 link(FileLinkValue{c.path, 0});
        EXPECT_EQ(link.GetExtension(), c.extension) << c.fault;
        EXPECT_EQ(link.GetFileName(), c.fileName) << c.fault;
    }
}

TEST(FileLink, OrderingIsPathThenSignedStamp)
{
    const struct
    {
        const char* fault;
        FileLinkValue a;
        FileLinkValue b;
        // Paths compare by UTF-16 code unit, so B (0x42) comes before a (0x61). The stamp is
        // consulted only for equal paths, and as a signed number: unsigned, -1 would sort after 1.
        // Equal links must not be less than each other, as sorted containers require.
        bool less;
    } cases[] = {
        {"the path decides before the stamp", {u"a", 9}, {u"b", 1}, true},
        {"code units, not letters: 'B' before 'a'", {u"B", 0}, {u"a", 0}, true},
        {"the same path orders by stamp", {u"a", 1}, {u"a", 2}, true},
        {"stamps are signed", {u"a", -1}, {u"a", 1}, true},
        {"equal links are not less", {u"a", 1}, {u"a", 1}, false},
        {"a prefix comes first", {u"a", 5}, {u"ab", 0}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QN_FileLink3(c.a) < QN_FileLink3(c.b), c.less) << c.fault;
}

TEST(FileLink, LinkListsDifferUnlessPairwiseEqual)
{
    // Builds picture links from plain values, so that a table row can state a list as path and
    // stamp pairs.
    const auto list = [](std::vector<FileLinkValue> values) {
        std::vector<QN_ImageFileLink> links;
        for (const FileLinkValue& value : values)
            links.emplace_back(QN_FileLink3(value));
        return links;
    };
    const struct
    {
        const char* fault;
        std::vector<QN_ImageFileLink> a;
        std::vector<QN_ImageFileLink> b;
        bool differ;
    } cases[] = {
        {"equal lists", list({{u"a", 1}, {u"b", 2}}), list({{u"a", 1}, {u"b", 2}}), false},
        {"another count", list({{u"a", 1}}), list({{u"a", 1}, {u"b", 2}}), true},
        {"another stamp", list({{u"a", 1}}), list({{u"a", 2}}), true},
        {"paths compare exactly", list({{u"a", 1}}), list({{u"A", 1}}), true},
        {"two empty lists", list({}), list({}), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.a != c.b, c.differ) << c.fault;
}

TEST(FileLink, AssignmentTakesTheValueAndKeepsTheListeners)
{
    CountingListener listener;
    QN_FileLink3 link;
    link.AppendListener(&listener);
    // Listeners belong to the object, not to its value: the target of an assignment keeps its own,
    // and a copy starts with none. Since an assignment is silent, code that needs listeners to
    // hear of it has to call Notify itself.
    link = QN_FileLink3(3, u"x.dll");
    EXPECT_EQ(link.Path(), u"x.dll");
    EXPECT_EQ(listener.calls, 0) << "an assignment tells nobody";
    EXPECT_EQ(link.ListenerCount(), 1u);
    const QN_FileLink3 copy(link);
    EXPECT_EQ(copy.ListenerCount(), 0u) << "a copy must not take the listeners";
    link.RemoveListener(&listener);
}

TEST(ImageFileLink, UndoRestoresAndAlwaysNotifies)
{
    CountingListener listener;
    QN_ImageFileLink link(QN_FileLink3(FileLinkValue{u"one.png", 1}));
    link.AppendListener(&listener);
    // Push files one.png before the link changes. The quiet store then replaces the value unheard,
    // and Notify both brings the undo control up to date and accounts for the listener's first
    // call.
    link.UndoControl().Push();
    link.SetValueQuietly({u"two.png", 2});
    link.Notify(nullptr);
    EXPECT_EQ(link.UndoControl().Remembered(), (FileLinkValue{u"two.png", 2}));

    const struct
    {
        const char* fault;
        void (ImageLinkUndo::*step)();
        FileLinkValue value;
        // The count is a running total that starts from the one call made by Notify above. All
        // steps work on the same link, so their order matters: the second undo finds the history
        // used up, leaves the value alone and still raises the count from 2 to 3.
        int calls;
    } steps[] = {
        {"undo brings back the pushed value", &ImageLinkUndo::Undo, {u"one.png", 1}, 2},
        {"undo with nothing left still notifies", &ImageLinkUndo::Undo, {u"one.png", 1}, 3},
        {"redo brings back the later value", &ImageLinkUndo::Redo, {u"two.png", 2}, 4},
        {"redo with nothing left still notifies", &ImageLinkUndo::Redo, {u"two.png", 2}, 5},
    };
    for (const auto& s : steps)
    {
        (link.UndoControl().*s.step)();
        EXPECT_EQ(link.Value(), s.value) << s.fault;
        EXPECT_EQ(listener.calls, s.calls) << s.fault;
        EXPECT_EQ(listener.lastSource, &link.UndoControl())
            << s.fault << ": on the control's behalf";
    }
    link.RemoveListener(&listener);
}

TEST(ImageFileLink, CopyStartsWithoutTheHistory)
{
    CountingListener listener;
    QN_ImageFileLink original(QN_FileLink3(FileLinkValue{u"one.png", 1}));
    original.UndoControl().Push();
    original.SetValueQuietly({u"two.png", 2});
    original.Notify(nullptr);
    QN_ImageFileLink copy(original);
    EXPECT_EQ(copy.UndoControl().HistorySize(), 0u);
    EXPECT_EQ(copy.ListenerCount(), 1u) << "only its own undo control";
    copy.AppendListener(&listener);
    // The copy has nothing to go back to, so this undo keeps two.png. Had the history been copied
    // too, it would bring back one.png.
    copy.UndoControl().Undo();
    EXPECT_EQ(copy.Value(), (FileLinkValue{u"two.png", 2}))
        << "the copy's own value, not the original's history";
    EXPECT_EQ(listener.calls, 1) << "and the listeners still hear it";
    copy.RemoveListener(&listener);
}

TEST(ImageFileLink, HistoryKeepsTwentyEntries)
{
    QN_ImageFileLink link;
    // Stamps 0 to 20 make 21 pushes, one more than the history holds. The push with stamp 0 falls
    // out, which leaves 20 at index 0 and 1 at index 19. Notify comes before Push so that the undo
    // control has heard of each value by the time it is filed.
    for (int i = 0; i < 21; ++i)
    {
        link.SetValueQuietly({u"p.png", i});
        link.Notify(nullptr);
        link.UndoControl().Push();
    }
    ASSERT_EQ(link.UndoControl().HistorySize(), 20u);
    EXPECT_EQ(link.UndoControl().HistoryEntry(0).stamp, 20) << "the newest first";
    EXPECT_EQ(link.UndoControl().HistoryEntry(19).stamp, 1) << "the oldest push is gone";
}

// A listener that frees the link while it hears of a restore frees the undo control too: the
// control must not touch itself afterwards (ASan).
TEST(ImageFileLink, ListenerDestroyingTheLinkDuringARestoreIsSafe)
{
    auto link = std::make_unique<QN_ImageFileLink>(QN_FileLink3(FileLinkValue{u"one.png", 1}));
    link->UndoControl().Push();
    link->SetValueQuietly({u"two.png", 2});
    link->Notify(nullptr);
    struct Killer : MediaControl
    {
        // Points at the owning pointer, not at the link, so that OnChanged can destroy the link in
        // the middle of its own notification.
        std::unique_ptr<QN_ImageFileLink>* link;
        void OnChanged(MediaControl*) override { link->reset(); }
    } killer;
    killer.link = &link;
    link->AppendListener(&killer);
    link->UndoControl().Undo();
    // A null pointer proves that the listener really ran. The killer is not removed afterwards,
    // since the link it was attached to no longer exists.
    EXPECT_EQ(link, nullptr);
}

TEST(ImageFileLink, SetFromPathStringTakesTheCurrentDocumentsLink)
{
    FakePlatform platform;
    platform.files[u"D:\\new.png"] = 42;
    // A manager that loads pictures may stamp the link it makes otherwise than the file's
    // time: the link takes what the manager makes.
    struct StampingManager : QVI_DocResManager
    {
        std::unique_ptr<QN_ImageFileLink> MakeImageLink(float, const qvi_string& path) override
        {
            made.push_back(path);
            // The stamp 77 differs from the fake file's 42, so the result shows which of the two
            // routes made the link.
            return std::make_unique<QN_ImageFileLink>(QN_FileLink3(FileLinkValue{path, 77}));
        }
        std::vector<qvi_string> made;
    } manager;
    const struct
    {
        const char* fault;
        qvi_string path;
        bool withManager;
        FileLinkValue value;
        // Counts the calls to the ordinary listener. An empty path is dropped before anything
        // happens: the value stays, nobody is told and the manager is not asked for a link.
        int calls;
    } cases[] = {
        {"an empty path changed something", u"", true, {u"old.png", 1}, 0},
        {"without a document the path did not take the file's stamp",
         u"D:\\new.png",
         false,
         {u"D:\\new.png", 42},
         1},
        {"the path did not go through the manager's image link",
         u"D:\\new.png",
         true,
         {u"D:\\new.png", 77},
         1},
    };
    for (const auto& c : cases)
    {
        manager.made.clear();
        MakeCurrentDocument(c.withManager ? &manager : nullptr);
        CountingListener listener;
        CountingListener source;
        QN_ImageFileLink link(QN_FileLink3(FileLinkValue{u"old.png", 1}));
        link.AppendListener(&listener);
        link.AppendListener(&source);
        // The listener passed as the source is left out of the notification, so the one that
        // caused the change does not hear its own change back.
        link.SetFromPathString(c.path, &source);
        MakeCurrentDocument(nullptr);
        EXPECT_EQ(link.Value(), c.value) << c.fault;
        EXPECT_EQ(listener.calls, c.calls) << c.fault;
        EXPECT_EQ(source.calls, 0) << c.fault << ": the source is not told";
        // The manager must be asked exactly once, and only when one is current and the path is not
        // empty.
        EXPECT_EQ(manager.made.size(), c.withManager && !c.path.empty() ? 1u : 0u) << c.fault;
        link.RemoveListener(&listener);
        link.RemoveListener(&source);
    }
}

// The program has no source of paths: whatever the index, the link stays and nobody hears.
TEST(ImageFileLink, SetFromPathByIndexChangesNothing)
{
    for (const int index : {-1, 0, 3})
    {
        CountingListener listener;
        QN_ImageFileLink link(QN_FileLink3(FileLinkValue{u"old.png", 1}));
        link.AppendListener(&listener);
        // The call goes through the base class, the way code that handles parameters without
        // knowing their concrete type would make it.
        MediaParam& param = link;
        param.SetFromPath(index, nullptr);
        EXPECT_EQ(link.Value(), (FileLinkValue{u"old.png", 1})) << "index " << index;
        EXPECT_EQ(listener.calls, 0) << "index " << index;
        link.RemoveListener(&listener);
    }
}

TEST(FileLinkRecord, ReadingTellsNobody)
{
    CountingListener listener;
    QN_ImageFileLink link;
    link.AppendListener(&listener);
    // The record is the path followed by a 64-bit stamp. The extra four bytes stand for whatever
    // comes next in a document and must be left unread.
    Reader reader(Bytes().Str(u"pic.png").I64(-5).U32(0xABCD));
    ASSERT_TRUE(ReadFileLink(reader.archive, link));
    EXPECT_EQ(link.Value(), (FileLinkValue{u"pic.png", -5}));
    EXPECT_EQ(listener.calls, 0);
    // The undo control still remembers the default value, although the link already holds pic.png.
    // The two agree again only after a notification, so a caller that relies on undo after loading
    // has to send one.
    EXPECT_EQ(link.UndoControl().Remembered(), FileLinkValue{}) << "the undo control heard nothing";
    EXPECT_EQ(reader.Remaining(), 4u) << "the reader stops after the stamp";
    link.RemoveListener(&listener);
}

TEST(FileLinkRecord, ShortRecordLeavesTheLinkUnchanged)
{
    const struct
    {
        const char* fault;
        Bytes bytes;
    } cases[] = {
        {"no bytes", Bytes()},
        {"a path without its stamp", Bytes().Str(u"pic.png")},
        {"a stamp cut short", Bytes().Str(u"pic.png").U32(1)},
    };
    for (const auto& c : cases)
    {
        QN_FileLink3 link(FileLinkValue{u"kept.png", 3});
        Reader reader(c.bytes);
        EXPECT_FALSE(ReadFileLink(reader.archive, link)) << c.fault;
        EXPECT_EQ(link.Value(), (FileLinkValue{u"kept.png", 3})) << c.fault;
    }
}

TEST(FileLinkRecord, ImageLinkListsAppendAndRoundTrip)
{
    std::vector<QN_ImageFileLink> written;
    written.emplace_back(QN_FileLink3(5, u"common_res.dll"));
    // The stamp is larger than 32 bits can hold, so a record that cut it to 32 bits would not
    // survive the round trip.
    written.emplace_back(QN_FileLink3(FileLinkValue{u"C:\\a.gif", 1234567890123ll}));
    QN_IOF_W stream;
    OutArchive out(&stream);
    WriteImageLinks(out, written);
    const std::vector<uint8_t>& bytes = stream.Bytes();
    ResourceBuffer buffer(bytes.data(), bytes.size());
    QN_IOF_R in(&buffer);
    InArchive archive(&in);

    std::vector<QN_ImageFileLink> read;
    read.emplace_back(QN_FileLink3(FileLinkValue{u"already.png", 0}));
    ASSERT_TRUE(ReadImageLinks(archive, read));
    ASSERT_EQ(read.size(), 3u) << "the list is appended to, not replaced";
    EXPECT_EQ(read[1].Value(), written[0].Value());
    EXPECT_EQ(read[2].Value(), written[1].Value());
    // A growing vector has to relocate its elements. Each must end up with just its own undo
    // control attached, not one carried over from its previous place.
    EXPECT_EQ(read[2].ListenerCount(), 1u) << "each element has its own undo control";
    EXPECT_EQ(buffer.Remaining(), 0u);
}

TEST(FileLinkRecord, ImageLinkCountBeyondTheRecordIsRefused)
{
    const struct
    {
        const char* fault;
        Bytes bytes;
    } cases[] = {
        {"a negative count", Bytes().I32(-1)},
        {"more links than bytes for them", Bytes().I32(1000).Str(u"a").I64(1)},
    };
    for (const auto& c : cases)
    {
        std::vector<QN_ImageFileLink> links;
        Reader reader(c.bytes);
        EXPECT_FALSE(ReadImageLinks(reader.archive, links)) << c.fault;
        EXPECT_TRUE(links.empty()) << c.fault << ": nothing allocated for the claimed count";
    }
}

namespace
{
// Which links the writers handed to the current document, and as what.
struct CollectingManager : QVI_DocResManager
{
    // Both overrides file the link's value under the kind the writer chose, in the order of the
    // calls, so a test can check kind, value and order together.
    bool CollectDataLink(const QN_FileLink3& link) override
    {
        collected.push_back({"data", link.Value()});
        return true;
    }
    bool CollectImageLink(const QN_FileLink3& link) override
    {
        collected.push_back({"picture", link.Value()});
        return true;
    }
    std::vector<std::pair<std::string, FileLinkValue>> collected;
};
} // namespace

// A document written while a manager is current must carry what every written link names: a
// link the manager is not told of loses its resource from the written document.
TEST(FileLinkRecord, WritingALinkHandsItToTheCurrentDocument)
{
    const QN_ImageFileLink picture(QN_FileLink3(FileLinkValue{u"sky.png", 1}));
    const QN_HLSLEffectFile effect(202, u"common_res.dll");
    const QN_MeshFile mesh(FileLinkValue{u"C:\\m.x", 3});
    const QN_FileLink3 sound(FileLinkValue{u"C:\\s.wav", 4});
    const struct
    {
        const char* fault;
        // A pointer to the base type, so the writer cannot see from the static type that the first
        // link is a picture. It must still reach the manager as one, which means the choice rests
        // on the object itself.
        const QN_FileLink3* link;
        const char* collectedAs;
    } cases[] = {
        {"a picture link passed as a plain link", &picture, "picture"},
        {"an effect link", &effect, "data"},
        {"a mesh link", &mesh, "data"},
        {"a sound link", &sound, "data"},
    };
    for (const auto& c : cases)
    {
        // A fresh manager for each row keeps the expected count at one.
        CollectingManager manager;
        MakeCurrentDocument(&manager);
        QN_IOF_W collectedStream;
        OutArchive collectedOut(&collectedStream);
        WriteFileLink(collectedOut, *c.link);
        MakeCurrentDocument(nullptr);
        // The same link is written again with no document current. Equal bytes show that
        // collecting is a side effect only and does not alter the record, so a reader need not
        // know how it was written.
        QN_IOF_W plainStream;
        OutArchive plainOut(&plainStream);
        WriteFileLink(plainOut, *c.link);

        ASSERT_EQ(manager.collected.size(), 1u) << c.fault;
        EXPECT_EQ(manager.collected[0].first, c.collectedAs) << c.fault;
        EXPECT_EQ(manager.collected[0].second, c.link->Value()) << c.fault;
        EXPECT_EQ(collectedStream.Bytes(), plainStream.Bytes())
            << c.fault << ": the record is the same with or without a document";
    }
}

// Writing a list must report each element just as a single link is reported, as a picture and in
// list order. This includes the first one, which names a module resource and not a file.
TEST(FileLinkRecord, WritingImageLinksHandsEachToTheCurrentDocumentInOrder)
{
    std::vector<QN_ImageFileLink> links;
    links.emplace_back(QN_FileLink3(5, u"common_res.dll"));
    links.emplace_back(QN_FileLink3(FileLinkValue{u"C:\\a.gif", 9}));
    CollectingManager manager;
    MakeCurrentDocument(&manager);
    QN_IOF_W stream;
    OutArchive out(&stream);
    WriteImageLinks(out, links);
    MakeCurrentDocument(nullptr);
    ASSERT_EQ(manager.collected.size(), 2u);
    for (size_t i = 0; i < links.size(); ++i)
    {
        EXPECT_EQ(manager.collected[i].first, "picture");
        EXPECT_EQ(manager.collected[i].second, links[i].Value());
    }
}

namespace
{
// Builds the data of a named list from plain values. The number defaults to 0, so only the row
// that is about the number has to state one.
QN_NamedFileLinkData NamedLinks(const qvi_string& name, std::vector<FileLinkValue> values,
                                int32_t number = 0)
{
    QN_NamedFileLinkData data;
    data.name = name;
    data.number = number;
    for (FileLinkValue& value : values)
        data.links.emplace_back(QN_FileLink3(std::move(value)));
    return data;
}
} // namespace

// Only the link lists count: a new name or number alone is no change, anything else about the
// pictures is.
TEST(NamedFileLink, OnlyTheLinkListsDecideAChange)
{
    const FileLinkValue a{u"a.png", 1};
    const FileLinkValue b{u"b.png", 2};
    const struct
    {
        const char* fault;
        QN_NamedFileLinkData next;
        // Serves both as the expected return value of SetValue and, as one call or none, as the
        // expected number of notifications.
        bool changes;
    } cases[] = {
        {"another name counted as a change", NamedLinks(u"other", {a, b}), false},
        {"another number counted as a change", NamedLinks(u"pictures", {a, b}, 7), false},
        {"another stamp went unheard", NamedLinks(u"pictures", {a, {u"b.png", 3}}), true},
        {"another order went unheard", NamedLinks(u"pictures", {b, a}), true},
        {"a shorter list went unheard", NamedLinks(u"pictures", {a}), true},
        {"an empty list went unheard", NamedLinks(u"pictures", {}), true},
    };
    for (const auto& c : cases)
    {
        QN_NamedFileLink param(NamedLinks(u"pictures", {a, b}));
        CountingListener listener;
        param.AppendListener(&listener);
        EXPECT_EQ(param.SetValue(c.next), c.changes) << c.fault;
        EXPECT_EQ(listener.calls, c.changes ? 1 : 0) << c.fault;
        // The two branches differ in value category, so the result is a temporary copy, which the
        // const reference keeps alive to the end of the loop body. The empty name does not matter,
        // since only the links are compared below. Which name the parameter holds after an
        // unchanged set is left open here.
        const QN_NamedFileLinkData& kept = c.changes ? c.next : NamedLinks(u"", {a, b});
        EXPECT_FALSE(param.value.links != kept.links) << c.fault;
        param.RemoveListener(&listener);
    }
}

TEST(NamedFileLink, UndoToTheSameLinksUnderAnotherNameRestoresNothing)
{
    const FileLinkValue a{u"a.png", 1};
    const struct
    {
        const char* fault;
        QN_NamedFileLinkData current;
        qvi_string nameAfterUndo;
        // Unlike the undo of a single picture link, which notifies even when it restores nothing,
        // this one tells listeners only when the links really change.
        int calls;
    } cases[] = {
        {"equal links under another name were restored", NamedLinks(u"renamed", {a}), u"renamed",
         0},
        {"other links were not restored", NamedLinks(u"renamed", {{u"b.png", 2}}), u"saved", 1},
    };
    for (const auto& c : cases)
    {
        QN_NamedFileLink param(NamedLinks(u"saved", {a}));
        param.UndoControl().Push();
        param.value = c.current; // a raw read: nobody told, the undo control not either
        CountingListener listener;
        param.AppendListener(&listener);
        // The pushed list holds a.png. In the first row the current links equal it, so the undo
        // does nothing and even the name renamed stays. In the second row b.png differs, so the
        // whole pushed data returns, its name saved included, with one notification.
        param.UndoControl().Undo();
        EXPECT_EQ(param.value.name, c.nameAfterUndo) << c.fault;
        EXPECT_EQ(listener.calls, c.calls) << c.fault;
        param.RemoveListener(&listener);
    }
}
