// Whole documents: the header, the slide show, the resource manager's record and nothing after
// it; the documents that must not load; every unit's own copy.
#include "tests/slideshow/SlideTestSupport.h"

#include "document/objects/AudioFile.h"
#include "document/resources/ResourceTables.h"
#include "document/resources/DocumentSlot.h"
#include "show/slides/DocumentLoader.h"
#include "show/slides/SlideShow.h"

#include <gtest/gtest.h>

using namespace slide_test;

namespace
{
// The defaults describe a document that loads, and a test changes what it wants to break. Rows in
// LoadsAWholeDocument fill the fields by position, so their order matters: a new field belongs at
// the end.
struct DocumentContents
{
    qvi_string header = u"KLT v 4.0.0";
    int slides = 1;
    const char16_t* slideClass = u"QN_SlideContainer";
    const char16_t* layerClass = u"QN_2D_Light";
    const char16_t* objectClass = u"SlideTestObject";
    int tracks = 1;
    bool trailingByte = false;
};

// Writes in the order the loader reads: header text, show record, slide count and slides, track
// count and tracks, then the resource tables. Each slide gets one layer and one drawn object. The
// counts are written as given, so 0 slides still makes a well-formed document.
std::vector<uint8_t> Document(const DocumentContents& wanted)
{
    RecordBytes bytes;
    OutArchive& a = bytes.Archive();
    a->WriteWString(wanted.header);
    a.WriteRecordHeader(u"QN_SlideShow_Light", 1);
    a->WriteInt(wanted.slides);
    for (int i = 0; i < wanted.slides; ++i)
    {
        // The record header is written by hand and WriteFields adds the body, so the slide's class
        // name can be chosen here, without the patching that layers and objects need.
        a.WriteRecordHeader(wanted.slideClass, 6);
        QN_SlideContainer slide;
        slide.SetLayer(QN_SafePtr<QN_2D_Light>(new QN_2D_Light));
        slide.DrawnList().push_back(Object("object"));
        slide.WriteFields(a);
    }
    a->WriteInt(wanted.tracks);
    for (int i = 0; i < wanted.tracks; ++i)
        QN_AudioFile(u"Track", DataBlob(u"C:\\music\\t.mp3", {})).Write(a);
    // One entry, which the loading test counts again in the published manager's tables.
    DocResRecord tables;
    tables.dataBlobs[FileLinkValue{u"C:\\fx\\a.fx", 7}].push_back(ResourceBlob(u"C:\\fx\\a.fx"));
    tables.Write(a);
    std::vector<uint8_t> document = bytes.Bytes();
    if (wanted.trailingByte)
        document.push_back(0);
    // The class names of layers and objects are patched in place, so that a document of an
    // unknown class has the same shape as a good one.
    auto patch = [&](const qvi_string& from, const char16_t* to) {
        const qvi_string target(to);
        if (from == target)
            return;
        // The new name must be as long as the old one, because only characters are replaced and
        // the bytes around them stay as they are. ASSERT_EQ returns without a value, which is
        // allowed in this lambda but not in Document itself; on a mismatch the test fails and the
        // bytes stay unpatched.
        ASSERT_EQ(from.size(), target.size());
        // Moves on by single bytes, since a string may start at an odd offset, and replaces every
        // occurrence, so with three slides all three layers change. The bound keeps the last
        // character's high byte inside the document.
        for (size_t i = 0; i + from.size() * 2 <= document.size(); ++i)
        {
            bool match = true;
            // Characters are stored as two bytes, low byte first. An ASCII name has 0 in each high
            // byte, so QN_2D_Light is 11 characters in 22 bytes, and writing the low bytes alone
            // is enough.
            for (size_t k = 0; k < from.size() && match; ++k)
                match = document[i + 2 * k] == static_cast<uint8_t>(from[k]) &&
                        document[i + 2 * k + 1] == 0;
            for (size_t k = 0; match && k < from.size(); ++k)
                document[i + 2 * k] = static_cast<uint8_t>(target[k]);
        }
    };
    patch(u"QN_2D_Light", wanted.layerClass);
    patch(u"SlideTestObject", wanted.objectClass);
    return document;
}

HRESULT Load(const std::vector<uint8_t>& bytes, LoadedDocument& document)
{
    return ReadDocument(bytes.data(), bytes.size(), document);
}
} // namespace

TEST(DocumentLoading, LoadsAWholeDocument)
{
    const struct
    {
        const char* fault;
        DocumentContents wanted;
        size_t slides;
    } cases[] = {
        {"the embedded document's header refused", {}, 1},
        {"another header text refused", {u"anything at all"}, 1},
        {"an empty header refused", {u""}, 1},
        {"three slides and no playlist",
         {u"KLT v 4.0.0", 3, u"QN_SlideContainer", u"QN_2D_Light", u"SlideTestObject", 0},
         3},
    };
    for (const auto& c : cases)
    {
        // Declared inside the loop, so each row loads into an empty document and its show and
        // manager are released before the next one.
        LoadedDocument document;
        ASSERT_EQ(Load(Document(c.wanted), document), S_OK) << c.fault << ": " << document.failure;
        EXPECT_EQ(document.show->Slides().size(), c.slides) << c.fault;
        // A successful load makes its own manager the current document; the caller does not have
        // to.
        EXPECT_EQ(GetCurrentDocument(), document.manager.get()) << c.fault;
        EXPECT_EQ(DocumentTables(*document.manager).dataBlobs.size(), 1u) << c.fault;
    }
}

// Every refusal has the same outcome: the media-not-found code, no show, a text in failure and an
// untouched current document. The misspelt class names differ in the last letter alone, which
// keeps their length as the patching requires.
TEST(DocumentLoading, RefusesDocumentsThatCannotPlay)
{
    DocumentContents noSlides;
    noSlides.slides = 0;
    DocumentContents unknownSlide;
    unknownSlide.slideClass = u"QN_SlideContainex";
    DocumentContents unknownLayer;
    unknownLayer.layerClass = u"QN_2D_Lighx";
    DocumentContents unknownObject;
    unknownObject.objectClass = u"SlideTestObjecx";
    DocumentContents trailing;
    trailing.trailingByte = true;
    const struct
    {
        const char* fault;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a show without slides", Document(noSlides)},
        {"a slide of an unknown class (a null slide)", Document(unknownSlide)},
        {"a layer of an unknown class (a null layer)", Document(unknownLayer)},
        {"an object of an unknown class (a null object)", Document(unknownObject)},
        {"a byte after the resource manager's record", Document(trailing)},
        {"no bytes at all", {}},
    };
    for (const auto& c : cases)
    {
        // A load that succeeded earlier may have left its manager in the slot, so it is cleared
        // first; otherwise the check for null below would say nothing about this row.
        MakeCurrentDocument(nullptr);
        LoadedDocument document;
        EXPECT_EQ(Load(c.bytes, document), kErrMediaNotFound) << c.fault;
        EXPECT_FALSE(document.show) << c.fault;
        EXPECT_FALSE(document.failure.empty()) << c.fault;
        EXPECT_EQ(GetCurrentDocument(), nullptr) << c.fault << ": a refused manager was published";
    }
}

// Loads every proper prefix, from no bytes up to one byte short. Together with the trailing-byte
// row above this pins the length exactly: a document must be read to its last byte and no further.
TEST(DocumentLoading, EveryCutOfADocumentFails)
{
    const std::vector<uint8_t> whole = Document({});
    for (size_t length = 0; length < whole.size(); ++length)
    {
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + length);
        LoadedDocument document;
        EXPECT_EQ(Load(cut, document), kErrMediaNotFound) << "cut at " << length;
    }
}

// Loads the same bytes twice with both results alive at once, so differing addresses prove
// separate objects and not memory used again after a release.
TEST(DocumentLoading, EveryLoadIsItsOwnCopy)
{
    const std::vector<uint8_t> bytes = Document({});
    LoadedDocument first, second;
    ASSERT_EQ(Load(bytes, first), S_OK);
    ASSERT_EQ(Load(bytes, second), S_OK);
    EXPECT_NE(first.show->Slides()[0].Get(), second.show->Slides()[0].Get());
    EXPECT_NE(first.show->Slides()[0]->Layer(), second.show->Slides()[0]->Layer());
    EXPECT_EQ(GetCurrentDocument(), second.manager.get()) << "the slot is not on the last load";
    // Read from the first document after the second load has taken over the slot: the tracks
    // belong to the show, not to the current document.
    const QN_AudioFile& track = *first.show->Tracks()[0];
    EXPECT_EQ(track.name, u"Track");
    EXPECT_EQ(track.data.Name(), u"C:\\music\\t.mp3");
    // The track was written with a name and an empty byte list, so the name survives the round
    // trip while the blob reports no bytes.
    EXPECT_FALSE(track.data.HasBytes());
}
