/*
 * Pins the byte layout of path points and the rules for reading them, by building records by hand
 * and running them through an archive. A spline record is a version and nine floats; a camera
 * record is a version, a position, a travel time and, from version 1, a zoom. Single points and
 * whole lists follow the same rule: a read either completes or leaves its target as it was. The
 * remaining tests cover which listeners hear a read, which points share an attachment, and how a
 * visitor sees each kind of point.
 */
#include "document/paths/PathPoints.h"
#include "tests/document/CountingListener.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// Writes the low byte first whatever the machine's byte order: 250 becomes FA 00 00 00.
void PutInt(Bytes& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutFloats(Bytes& bytes, std::initializer_list<float> values)
{
    for (float value : values)
    {
        uint32_t bits = 0;
        // Copying the bits through memcpy is well defined, while reading a float through an
        // integer pointer would break the aliasing rules.
        std::memcpy(&bits, &value, sizeof bits);
        PutInt(bytes, bits);
    }
}

// Gives 4 bytes of version and 36 of floats, 40 in all, in the order position, first handle,
// second handle. The caller must pass exactly nine values for the record to be whole.
Bytes SplineRecord(int version, std::initializer_list<float> nine)
{
    Bytes bytes;
    PutInt(bytes, static_cast<uint32_t>(version));
    PutFloats(bytes, nine);
    return bytes;
}

// Keeps "none" until a visit happens, so a point whose Accept calls nothing fails the comparison
// too.
class KindVisitor : public PathPointVisitor
{
public:
    void VisitSplinePoint(DX_BSplinePnt&) override { kind = "spline"; }
    void VisitPoint(DX_SmartPnt&) override { kind = "plain"; }
    const char* kind = "none";
};

// Runs read over the bytes through a buffer, a stream and an archive, each pointing at the one
// before, so all three have to stay in scope until read returns. The buffer's position goes to
// consumed even when the read fails; it reveals a reader that takes too many or too few bytes.
template <class Read> bool ReadFrom(const Bytes& bytes, Read read, size_t* consumed = nullptr)
{
    ResourceBuffer buffer(bytes.data(), bytes.size());
    QN_IOF_R stream(&buffer);
    InArchive archive(&stream);
    const bool ok = read(archive);
    if (consumed)
        *consumed = buffer.Position();
    return ok;
}

void ExpectVector(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, const char* what)
{
    EXPECT_EQ(actual, expected) << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z
                                << ")";
}
} // namespace

TEST(PathPoints, SplinePointRecordNotifiesThePositionOnly)
{
    CountingListener positionListener, handleListener;
    DX_BSplinePnt point;
    point.AppendListener(&positionListener);
    point.FirstHandle().AppendListener(&handleListener);
    point.SecondHandle().AppendListener(&handleListener);
    // A copy shares the attachment of its source, so before the read both points hold the same
    // one; the last check then shows that Read gave the point another.
    const DX_SmartPnt sharer(point);

    Bytes bytes = SplineRecord(7, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    bytes.push_back(0xAB); // must stay unread
    size_t consumed = 0;
    ASSERT_TRUE(ReadFrom(
        bytes, [&](InArchive& a) { return point.Read(a); }, &consumed))
        << "a version other than 1 is read the same way";
    EXPECT_EQ(consumed, 40u);
    ExpectVector(point.value, {1, 2, 3}, "position");
    ExpectVector(point.FirstHandle().value, {4, 5, 6}, "first (outgoing) handle");
    ExpectVector(point.SecondHandle().value, {7, 8, 9}, "second (incoming) handle");
    EXPECT_EQ(positionListener.calls, 1) << "the position is assigned as a parameter value";
    EXPECT_EQ(handleListener.calls, 0) << "handles are stored without notification";
    ExpectVector(point.UndoControl().LastValue(), {1, 2, 3}, "the undo control heard it");
    EXPECT_NE(point.Attachment(), sharer.Attachment()) << "a read point gets its own attachment";
}

TEST(PathPoints, ShortRecordsLeaveThePointAlone)
{
    const struct
    {
        const char* fault;
        size_t keep;
    } cases[] = {
        {"nothing at all", 0},
        {"version only", 4},
        {"second handle cut short by one byte", 39},
    };
    const Bytes full = SplineRecord(1, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    for (const auto& c : cases)
    {
        DX_BSplinePnt point;
        // The second handle is last in the record, and a value other than the default shows
        // whether a failed read touched it. The 39-byte row matters most: position and first
        // handle are complete there and still must not be stored, so the whole record has to be
        // read before the first assignment.
        point.SecondHandle().value = D3DXVECTOR3(-1, -1, -1);
        const Bytes bytes(full.begin(), full.begin() + c.keep);
        EXPECT_FALSE(ReadFrom(bytes, [&](InArchive& a) { return point.Read(a); })) << c.fault;
        ExpectVector(point.value, {0, 0, 0}, c.fault);
        ExpectVector(point.FirstHandle().value, {0, 0, 0}, c.fault);
        ExpectVector(point.SecondHandle().value, {-1, -1, -1}, c.fault);
    }
}

TEST(PathPoints, CameraPointZoomArrivesWithVersionOne)
{
    Bytes version0;
    PutInt(version0, 0);
    PutFloats(version0, {1, 2, 3, 7.5f});
    Bytes version1 = version0;
    // The version is stored low byte first, so changing byte 0 alone turns 0 into 1. The sizes
    // follow from the layout: 4 + 12 + 4 = 20 bytes for version 0, and 4 more for the zoom.
    version1[0] = 1;
    PutInt(version1, 250);
    const struct
    {
        const char* fault;
        Bytes bytes;
        bool ok;
        float travelTime;
        unsigned int zoom;
        size_t consumed;
    } cases[] = {
        {"version 0 has no zoom: it stays 100", version0, true, 7.5f, 100, 20},
        {"version 1 reads the zoom", version1, true, 7.5f, 250, 24},
        {"version 1 without its zoom is short", Bytes(version1.begin(), version1.end() - 1), false,
         5.0f, 100, 0},
    };
    for (const auto& c : cases)
    {
        DX_CamPathPnt point;
        size_t consumed = 0;
        EXPECT_EQ(ReadFrom(
                      c.bytes, [&](InArchive& a) { return point.Read(a); }, &consumed),
                  c.ok)
            << c.fault;
        // Checked on failure too: the short row holds a complete travel time of 7.5 in its bytes,
        // yet the point must keep its default of 5.
        EXPECT_EQ(point.TravelTime().value, c.travelTime) << c.fault;
        EXPECT_EQ(point.Zoom().value, c.zoom) << c.fault;
        if (c.ok)
        {
            EXPECT_EQ(consumed, c.consumed) << c.fault;
            ExpectVector(point.value, {1, 2, 3}, c.fault);
        }
    }
}

TEST(PathPoints, WrittenRecordsReadBack)
{
    std::vector<QN_SafePtr<DX_BSplinePnt>> splines(1, QN_SafePtr<DX_BSplinePnt>(new DX_BSplinePnt));
    splines[0]->value = D3DXVECTOR3(1, 2, 3);
    splines[0]->FirstHandle().value = D3DXVECTOR3(4, 5, 6);
    splines[0]->SecondHandle().value = D3DXVECTOR3(7, 8, 9);
    std::vector<QN_SafePtr<DX_CamPathPnt>> cameras(1, QN_SafePtr<DX_CamPathPnt>(new DX_CamPathPnt));
    cameras[0]->value = D3DXVECTOR3(-1, -2, -3);
    cameras[0]->TravelTime().value = 2.5f;
    cameras[0]->Zoom().value = 140;

    QN_IOF_W writer;
    OutArchive out(&writer);
    WriteBSplinePoints(out, splines);
    WriteCamPathPoints(out, cameras);
    // A list is a count followed by its records, and each record carries its own version. The
    // bytes are spelled out because a round trip alone would also pass if writer and reader agreed
    // on a wrong layout.
    Bytes expected;
    PutInt(expected, 1);
    PutInt(expected, 1); // version 1
    PutFloats(expected, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    PutInt(expected, 1);
    PutInt(expected, 1);
    PutFloats(expected, {-1, -2, -3, 2.5f});
    PutInt(expected, 140);
    EXPECT_EQ(writer.Bytes(), expected);

    std::vector<QN_SafePtr<DX_BSplinePnt>> splinesBack;
    std::vector<QN_SafePtr<DX_CamPathPnt>> camerasBack;
    // Both lists come from one archive in the order they were written, so the second read starts
    // where the first stopped; the && skips it if the first failed.
    ASSERT_TRUE(ReadFrom(writer.Bytes(), [&](InArchive& a) {
        return ReadBSplinePoints(a, splinesBack) && ReadCamPathPoints(a, camerasBack);
    }));
    ASSERT_EQ(splinesBack.size(), 1u);
    ASSERT_EQ(camerasBack.size(), 1u);
    ExpectVector(splinesBack[0]->SecondHandle().value, {7, 8, 9}, "spline point");
    EXPECT_EQ(camerasBack[0]->Zoom().value, 140u);
}

TEST(PathPoints, PointListsAppendOnlyWhenWhole)
{
    // With 4 bytes of count and 40 for each record the whole list has 84 bytes, and the cut row
    // has 83.
    Bytes two;
    PutInt(two, 2);
    const Bytes first = SplineRecord(1, {1, 1, 1, 0, 0, 0, 0, 0, 0});
    two.insert(two.end(), first.begin(), first.end());
    const Bytes second = SplineRecord(1, {2, 2, 2, 0, 0, 0, 0, 0, 0});
    two.insert(two.end(), second.begin(), second.end());
    Bytes negative;
    // All bits set reads as -1 in a signed count.
    PutInt(negative, 0xffffffffu);
    Bytes huge;
    PutInt(huge, 0x7fffffffu); // more records than the bytes could hold: refused before reading

    const struct
    {
        const char* fault;
        Bytes bytes;
        bool ok;
        size_t count;
    } cases[] = {
        {"two records append after the existing point", two, true, 3},
        {"a cut second record appends nothing", Bytes(two.begin(), two.end() - 1), false, 1},
        {"a negative count is refused", negative, false, 1},
        {"a count the bytes cannot hold is refused", huge, false, 1},
    };
    for (const auto& c : cases)
    {
        // The list starts with a point of its own, so a failed read that emptied the list, or kept
        // the first good record, would show in the count.
        std::vector<QN_SafePtr<DX_BSplinePnt>> points(1,
                                                      QN_SafePtr<DX_BSplinePnt>(new DX_BSplinePnt));
        EXPECT_EQ(ReadFrom(c.bytes, [&](InArchive& a) { return ReadBSplinePoints(a, points); }),
                  c.ok)
            << c.fault;
        ASSERT_EQ(points.size(), c.count) << c.fault;
        if (c.ok)
            ExpectVector(points[2]->value, {2, 2, 2}, c.fault);
    }
}

TEST(PathPoints, PlainPointListIsThreeFloatsEach)
{
    Bytes bytes;
    PutInt(bytes, 2);
    // Plain points carry no version: 4 bytes of count and 12 for each point make 28.
    PutFloats(bytes, {1, 2, 3, 4, 5, 6});
    std::vector<QN_SafePtr<DX_SmartPnt>> points;
    ASSERT_TRUE(ReadFrom(bytes, [&](InArchive& a) { return ReadPointList(a, points); }));
    ASSERT_EQ(points.size(), 2u);
    ExpectVector(points[1]->value, {4, 5, 6}, "second point");

    QN_IOF_W writer;
    OutArchive out(&writer);
    WritePointList(out, points);
    EXPECT_EQ(writer.Bytes(), bytes);

    Bytes empty;
    PutInt(empty, 0);
    // The list still holds the two points read above, so this also shows that reading appends and
    // does not replace.
    ASSERT_TRUE(ReadFrom(empty, [&](InArchive& a) { return ReadPointList(a, points); }));
    EXPECT_EQ(points.size(), 2u) << "a count of 0 leaves the list as it was";
}

TEST(PathPoints, PointsMadeFromAPositionShareItsAttachmentAndTakeTheirDefaults)
{
    DX_CamPathPnt source;
    source.value = D3DXVECTOR3(3, 4, 5);
    source.TravelTime().value = 1.0f;
    source.Zoom().value = 300;

    // The cast selects the constructor that takes a plain point. Without it the copy constructor
    // would run and bring over 1.0 and 300 instead of the defaults.
    const DX_CamPathPnt camera(static_cast<const DX_SmartPnt&>(source));
    ExpectVector(camera.value, {3, 4, 5}, "position copied");
    EXPECT_EQ(camera.TravelTime().value, 5.0f) << "travel time takes its default";
    EXPECT_EQ(camera.Zoom().value, 100u) << "zoom takes its default";
    EXPECT_EQ(camera.Attachment(), source.Attachment());

    const DX_BSplinePnt spline(source);
    ExpectVector(spline.FirstHandle().value, {0, 0, 0}, "handles start at 0");
    EXPECT_EQ(spline.Attachment(), source.Attachment());
    // The source, the camera point and the spline point each hold one reference.
    EXPECT_EQ(source.Attachment().UseCount(), 3);

    const DX_SmartPnt fresh, other;
    EXPECT_NE(fresh.Attachment(), other.Attachment()) << "new points get attachments of their own";
}

TEST(PathPoints, VisitorTellsSplinePointsFromPlainPoints)
{
    DX_SmartPnt plain;
    DX_BSplinePnt spline;
    DX_CamPathPnt camera;
    const struct
    {
        const char* fault;
        DX_SmartPnt* point;
        const char* kind;
    } cases[] = {
        {"plain point", &plain, "plain"},
        {"spline point through its base", &spline, "spline"},
        {"camera point counts as plain", &camera, "plain"},
    };
    for (const auto& c : cases)
    {
        KindVisitor visitor;
        // The call goes through a base pointer, so the kind comes from the point's real type. A
        // camera point ends in VisitPoint, which means this visitor cannot tell it from a plain
        // point.
        c.point->Accept(visitor);
        EXPECT_STREQ(visitor.kind, c.kind) << c.fault;
    }
}
