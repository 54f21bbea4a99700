/*
 * Makes batches of new particles placed by a point, circle, sector or rectangle. Each geometry
 * passes a placing rule to SpawnEach, which calls it once per particle and appends the result to a
 * batch obtained from the joining list. The order of random draws inside a rule decides the
 * positions a given sequence yields, so reordering them changes the picture.
 */
#include "particles/emitters/Emitters.h"

#include "document/maths/Geometry.h"
#include "document/maths/Random.h"
#include "show/view/ScreenView.h"

namespace
{
// n particles in the storage of the list they are to join, each placed by the
// given rule (called once per particle, in order).
template <class PlaceFn>
QVI_ParticleList SpawnEach(int n, QVI_ParticleList& joining, PlaceFn place)
{
    QVI_ParticleList spawned = joining.Batch();
    for (int i = 0; i < n; ++i)
    {
        QVI_ParticleList::Holder particle = spawned.NewParticle();
        particle->Init(place());
        spawned.Append(particle);
    }
    return spawned;
}
} // namespace

QVI_ParticleList QVI_PointImitter::Spawn(int n, QVI_ParticleList& joining)
{
    return SpawnEach(n, joining, [this] { return point.value; });
}

void QVI_PointImitter::CentreOnView()
{
    const ScreenView* view = CurrentViewSlot::Get();
    if (!view)
        return;
    const D3DXVECTOR3 centre(view->PictureWidth() / 2.0f, view->PictureHeight() / 2.0f, 0.0f);
    StoreQuietlyWithUndo(point, centre);
}

QVI_ParticleList QVI_CircleImitter::Spawn(int n, QVI_ParticleList& joining)
{
    return SpawnEach(n, joining, [this] {
        // The radius is drawn evenly, so half the particles land in the inner quarter of the area
        // and the centre looks denser.
        const float radius = QuorrixRandUnit() * size / 2.0f;
        D3DXVECTOR3 offset;
        RandomDirectionZ(&offset, radius, 0.0f, 360.0f);
        return point.value + offset;
    });
}

QVI_ParticleList QVI_SectorImitter::Spawn(int n, QVI_ParticleList& joining)
{
    const float direction = static_cast<float>(sector.value);
    const float halfSpread = static_cast<float>(sector.spread.value) / 2.0f;
    return SpawnEach(n, joining, [this, direction, halfSpread] {
        const float length = QuorrixRandUnit() * static_cast<float>(radius.value);
        D3DXVECTOR3 offset;
        // Half the spread lies on each side: direction 90 with spread 60 draws angles from 60 to
        // 120.
        RandomDirectionZ(&offset, length, direction - halfSpread, direction + halfSpread);
        return point.value + offset;
    });
}

QVI_ParticleList QVI_RectImitter::Spawn(int n, QVI_ParticleList& joining)
{
    const D3DXVECTOR3& first = area.corners[0].value;
    const D3DXVECTOR3& last = area.corners[3].value;
    return SpawnEach(n, joining, [&first, &last] {
        // The difference may be negative, so the corners need not be in order.
        const float y = first.y + QuorrixRandUnit() * (last.y - first.y);
        const float x = first.x + QuorrixRandUnit() * (last.x - first.x);
        return D3DXVECTOR3(x, y, 0.0f);
    });
}
