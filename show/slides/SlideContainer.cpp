/*
 * Turns one slide's stored record into something that plays, and writes it back in the newest
 * form. Read fills the times, the layer and the two scene object lists, bridging the older record
 * versions; Build then swaps the lists for runtime objects and needs the layer that Read or
 * SetLayer supplied. After that the show calls Restart when the slide starts, Update with the
 * seconds of its cycle and Render for its frames. Most steps delegate to the layer, and writing
 * works before or after Build because both forms of the objects are counted.
 */
#include "show/slides/SlideContainer.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/params/ParamRecords.h"
#include "document/objects/RenderObject.h"
#include "document/objects/SceneObject.h"
#include "show/layer/Layer.h"

namespace
{
const qvi_string kClassName = u"QN_SlideContainer";
// A scene object's record is at least its class name and version.
constexpr size_t kMinObjectRecordBytes = kMinWStringBytes + 4;
// Records of version 5 and earlier carry one period for every drawn object (versions 1 and 2
// leave it at the default).
constexpr int kFirstPeriodVersion = 3;
constexpr int kLastPeriodVersion = 5;
// From version 5 the times are float seconds and the mode is stored.
constexpr int kFloatTimesVersion = 5;
// A version 1 record ends after its drawn objects, so its switched list stays empty.
constexpr int kSwitchedListVersion = 2;

// Initialising this constant does the registration, before a document can name the class.
const bool g_slideRegistered =
    RegisterClassFactory<IOF_Virtual_ReaderT_II<QN_SlideContainer, QN_SlideContainer>>(
        GetSlideClassRegistry(), kClassName);

// The time form of records up to version 4: whole seconds, so a fade of 1.5 seconds cannot occur
// in them.
bool ReadUIntSeconds(InArchive& archive, MediaParamT<float>& param)
{
    unsigned int seconds = 0;
    if (!archive->ReadUInt(seconds))
        return false;
    param.value = static_cast<float>(seconds);
    return true;
}

// The object duration, in hundredths of a second, as the record's version stores it.
bool ReadObjectDuration(InArchive& archive, int version, uint32_t& duration)
{
    duration = QN_SlideContainer::kDefaultObjectDuration;
    if (version < kFirstPeriodVersion || version > kLastPeriodVersion)
        return true;
    unsigned int stored = 0;
    if (!archive->ReadUInt(stored))
        return false;
    // Version 3 stores whole seconds and versions 4 and 5 store hundredths: a stored 7 becomes 700
    // in version 3, while a stored 700 stays as it is in version 4.
    duration = version == kFirstPeriodVersion ? stored * 100u : stored;
    return true;
}

// Appends in list order, which the drawing order depends on. Each runtime object passes from its
// creator's pointer to the list's holder.
void BuildRuntimeObjects(const SceneObjectList& sceneObjects, RenderObjectList& runtimeObjects)
{
    for (const auto& sceneObject : sceneObjects)
        runtimeObjects.emplace_back(sceneObject->CreateRuntimeObject().release());
}

// The unit square the layer is placed on before the slide show gives it the back buffer.
ScreenQuad UnitSquare()
{
    ScreenQuad quad;
    quad.SetRect(0.0f, 0.0f, 1.0f, 1.0f);
    return quad;
}
} // namespace

bool ReadObjectList(InArchive& archive, SceneObjectList& objects)
{
    return archive.ReadElements(kMinObjectRecordBytes, [&] {
        auto object = archive.ReadObjectByClassName();
        if (!object)
            return archive->Fail();
        objects.push_back(std::move(object));
        return true;
    });
}

// A list is in one of two states: before Build everything is in unbuilt, afterwards in objects.
// Counting and writing both lets a slide be saved in either state; runtime objects are written
// through the scene object they hold as their data.
void WriteObjectVector(OutArchive& archive, const RenderObjectList& objects,
                       const SceneObjectList& unbuilt)
{
    archive->WriteInt(static_cast<int>(objects.size() + unbuilt.size()));
    for (const auto& object : objects)
        object->Data()->Write(archive);
    for (const auto& object : unbuilt)
        object->Write(archive);
}

QN_SlideContainer::QN_SlideContainer() = default;

// Runtime objects go before the layer they draw on.
QN_SlideContainer::~QN_SlideContainer()
{
    m_drawnObjects.clear();
    m_switchedObjects.clear();
}

QN_SafePtr<QN_2D_Light> QN_SlideContainer::GetLayer() const
{
    return m_layer;
}

void QN_SlideContainer::SetLayer(QN_SafePtr<QN_2D_Light> layer)
{
    m_layer = std::move(layer);
}

void QN_SlideContainer::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kClassName, kVersion);
    WriteFields(archive);
}

// The order here is the one Read follows for version 6: times and mode, spare, name, layer, drawn
// objects, switched objects. Changing it needs a new version and a matching branch in Read.
void QN_SlideContainer::WriteFields(OutArchive& archive) const
{
    archive->WriteInt(mode.value);
    archive->WriteFloat(fadeIn.value);
    archive->WriteFloat(fadeOut.value);
    archive->WriteFloat(display.value);
    archive->WriteInt(spare.value);
    archive->WriteWString(name.value);
    if (m_layer)
        m_layer->Write(archive);
    WriteObjectVector(archive, m_drawnObjects, m_drawnList);
    WriteObjectVector(archive, m_switchedObjects, m_switchedList);
}

bool QN_SlideContainer::ReadTimes(InArchive& archive, int version)
{
    if (version >= kFloatTimesVersion)
    {
        return ReadParam(archive, mode, ParamRead::Raw) &&
               ReadParam(archive, fadeIn, ParamRead::Raw) &&
               ReadParam(archive, fadeOut, ParamRead::Raw) &&
               ReadParam(archive, display, ParamRead::Raw);
    }
    // These records have no mode, so it keeps its default of 0 and the slide does not hold.
    return ReadUIntSeconds(archive, fadeIn) && ReadUIntSeconds(archive, fadeOut) &&
           ReadUIntSeconds(archive, display);
}

bool QN_SlideContainer::Read(InArchive& archive, int version)
{
    uint32_t objectDuration = kDefaultObjectDuration;
    if (!ReadTimes(archive, version) || !ReadParam(archive, spare, ParamRead::Raw) ||
        !ReadParam(archive, name, ParamRead::Raw) ||
        !ReadObjectDuration(archive, version, objectDuration))
        return false;
    auto layer = archive.ReadLayer();
    if (!layer)
        return archive->Fail();
    m_layer = QN_SafePtr<QN_2D_Light>(layer.release());
    if (!ReadObjectList(archive, m_drawnList))
        return false;
    // Up to version 5 the drawn objects take their period from the slide: the stored one in
    // versions 3 to 5, and 1000 hundredths, or 10 seconds, in versions 1 and 2. Version 6 objects
    // keep what they read themselves. The switched list is read only after this, so it is not
    // touched.
    if (version <= kLastPeriodVersion)
    {
        for (const auto& object : m_drawnList)
            object->timing.Current()->SetPeriodValue(objectDuration);
    }
    if (version >= kSwitchedListVersion && !ReadObjectList(archive, m_switchedList))
        return false;
    return !archive.Failed();
}

void QN_SlideContainer::ReleaseDeviceObjects()
{
    if (m_layer)
        m_layer->ReleaseDeviceObjects();
}

void QN_SlideContainer::Build()
{
    m_layer->LoadBackground();
    m_layer->SetViewQuad(UnitSquare());
    BuildRuntimeObjects(m_drawnList, m_drawnObjects);
    // A second loop, so that all drawn objects exist before the first time line is resolved.
    for (const auto& object : m_drawnObjects)
        object->ResolveTimeLine();
    BuildRuntimeObjects(m_switchedList, m_switchedObjects);
    // Objects left here would be counted and written a second time by WriteObjectVector, and a
    // second Build would make them again.
    m_drawnList.clear();
    m_switchedList.clear();
}

void QN_SlideContainer::SetPicturePosition(int picturePosition)
{
    m_layer->SetPicturePosition(picturePosition);
}

void QN_SlideContainer::Restart()
{
    for (const auto& object : m_drawnObjects)
        object->Restart();
    m_layer->RestoreDeviceObjects();
}

// The value is the time since the cycle began, not the step since the last frame, so it can be
// passed again without moving anything further.
void QN_SlideContainer::Update(float seconds)
{
    m_layer->AdvanceCamera(seconds);
    for (const auto& object : m_drawnObjects)
        object->AdvanceTime(seconds);
    for (const auto& object : m_switchedObjects)
        object->AdvanceTime(seconds);
}

int QN_SlideContainer::CountPasses() const
{
    int passes = 0;
    for (auto object = m_drawnObjects.rbegin(); object != m_drawnObjects.rend(); ++object)
    {
        if ((*object)->NeedsBackground())
            ++passes;
    }
    // Two drawn objects that need the background, on a layer that needs a render target itself,
    // give 3 passes.
    return m_layer->NeedsRenderTarget() ? passes + 1 : passes;
}

void QN_SlideContainer::Render(bool keepTarget)
{
    const int passes = CountPasses();
    if (passes > 0)
    {
        // The target must be in place before the background is drawn, as later passes read the
        // picture from it. With 0 passes the slide draws straight to whatever target is current.
        m_layer->PushRenderTarget();
        DisableClipPlanes();
    }
    m_layer->DrawBackground(keepTarget);
    m_layer->DrawObjects(m_drawnObjects, passes);
    m_layer->DrawBorders(keepTarget);
}

void QN_SlideContainer::SetObjectsActive(bool active)
{
    for (const auto& object : m_switchedObjects)
        object->SetEnabled(active);
}
