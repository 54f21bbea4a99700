// The bases of the effect-drawn sprite controls: the FX base's and the fixed-place control's
// records from bytes laid out by hand, and where a fixed-place control stands when its
// resources are acquired.
#include "document/resources/DocumentSlot.h"
#include "tests/particles/GeneratorTestSupport.h"
#include "tests/effects_library/FXSpriteRecords.h"
#include "tests/particles/SpriteTestControls.h"

#include <gtest/gtest.h>

#include <vector>

using generator_test::ExpectEveryCutRefused;
using generator_test::ReadRecordInto;
using generator_test::RecordOf;
using sprite_test::StatFXRecord;

namespace
{
// A minimal concrete control for the base under test. Clone copies the whole control, and
// SetupEffect reports failure because no effect is set up here.
class TestStatControl : public QN_StatBaseFXCtrl
{
public:
    std::unique_ptr<QN_ParticleSystemCtrl> Clone() const override
    {
        return std::make_unique<TestStatControl>(*this);
    }
    bool SetupEffect(QN_2D_Light&, ParticleGeomArray&) override { return false; }
};

// A current document whose layer shows an 800 x 600 picture.
class PictureOf800x600
{
public:
    // The picture size is filled in before the document becomes current, so whoever asks the
    // current document finds 800 x 600.
    PictureOf800x600()
    {
        m_document.GetLayerFrame().pictureWidth = 800;
        m_document.GetLayerFrame().pictureHeight = 600;
        MakeCurrentDocument(&m_document);
    }
    // The body runs before the member document is destroyed, so the current document is reset
    // while its target still exists.
    ~PictureOf800x600() { MakeCurrentDocument(nullptr); }

private:
    QVI_DocResManager m_document;
};
} // namespace

TEST(StatFXRecord, EachVersionCarriesItsFieldsOverTheFXBaseRecord)
{
    const struct
    {
        const char* what;
        int version;
        unsigned int height, width;
    } cases[] = {
        {"version 2: the height and the width", 2, 40, 70},
        {"version 1: the position only, the sizes kept", 1, 5, 6},
    };
    for (const auto& c : cases)
    {
        TestStatControl control;
        // Values that differ from the record's 40 and 70 tell the two cases apart: version 2
        // overwrites them, version 1 has no sizes and must leave 5 and 6 alone.
        control.height.value = 5;
        control.width.value = 6;
        ASSERT_TRUE(ReadRecordInto(StatFXRecord(c.version).Get(), control)) << c.what;
        EXPECT_EQ(control.position.value, D3DXVECTOR3(1.5f, 2.5f, 3.5f)) << c.what;
        EXPECT_EQ(control.height.value, c.height) << c.what;
        EXPECT_EQ(control.width.value, c.width) << c.what;
        EXPECT_EQ(control.effect.Path(), u"C:\\fx.fxo") << c.what << ": the FX base's link";
        EXPECT_EQ(control.count.value, 3u) << c.what << ": the sprite record";
        EXPECT_EQ(control.name, u"statue") << c.what << ": the scene object's record";
    }
}

TEST(StatFXRecord, IsWrittenAsReadAndRefusedWhenCut)
{
    TestStatControl read;
    ASSERT_TRUE(ReadRecordInto(StatFXRecord(2).Get(), read));
    // The comparison is between two written records and not with the bytes laid out by hand:
    // reading what was written and writing it again must change nothing.
    const std::vector<uint8_t> written = RecordOf(read);
    TestStatControl again;
    ASSERT_TRUE(ReadRecordInto(written, again));
    EXPECT_EQ(RecordOf(again), written);
    ExpectEveryCutRefused<TestStatControl>(StatFXRecord(2).Get());
}

TEST(StatFXControl, StartsInTheMiddleOfThePictureAndOnlyAnUnplacedOneIsCentredLater)
{
    const struct
    {
        const char* what;
        uint8_t keepGuid;
        D3DXVECTOR3 expected;
    } cases[] = {
        {"read from a document: the stored place kept", 1, D3DXVECTOR3(10, 20, 5)},
        {"not placed yet: the middle of 800 x 600, z kept", 0, D3DXVECTOR3(400, 300, 5)},
    };
    for (const auto& c : cases)
    {
        // Declared before the control, whose constructor already takes its place from the current
        // document: half of 800 x 600 is (400, 300).
        PictureOf800x600 picture;
        TestStatControl control;
        EXPECT_EQ(control.position.value, D3DXVECTOR3(400, 300, 0)) << "made over the picture";
        // Moves the control off the middle, so that being centred again and being left alone give
        // different results. Only x and y are replaced when it is centred; the z of 5 survives.
        // Either way keepGuid ends at 1, the value with which a place is kept.
        control.position.value = D3DXVECTOR3(10, 20, 5);
        control.keepGuid = c.keepGuid;
        control.AcquireResources();
        EXPECT_EQ(control.position.value, c.expected) << c.what;
        EXPECT_EQ(control.keepGuid, 1) << c.what << ": placed from then on";
    }
}
