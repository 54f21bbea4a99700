/*
 * Looks up the text for an error code and animates the box that carries it. PlaceErrorBox must run
 * before MoveErrorBoxWithin, because it sets the size and speeds that each step uses. All state
 * lives in the caller's ErrorBox, in the same coordinates as the area passed in.
 */
#include "shell/ErrorBox.h"

#include <cstdint>

#include "resources/resource.h"

namespace
{
constexpr float kBoxWidth = 300.0f;
constexpr float kBoxHeight = 150.0f;

struct ErrorText
{
    uint32_t code;
    UINT stringId;
};

constexpr ErrorText kErrorTexts[] = {
    {0x80004005u, IDS_ERR_GENERIC},
    {0x82000001u, IDS_ERR_NODIRECT3D},
    {0x82000007u, IDS_ERR_INITFAILED},
    {0x8200000eu, IDS_ERR_CREATEDEVICEFAILED},
    {0x82000003u, IDS_ERR_NOCOMPATIBLEDEVICES},
    {0x82000005u, IDS_ERR_NOHARDWAREDEVICE},
    {0x82000006u, IDS_ERR_HALNOTCOMPATIBLE},
    {0x82000009u, IDS_ERR_HALNOTCOMPATIBLEINCURRENTMODE},
    {0x8200000bu, IDS_ERR_MEDIANOTFOUND},
    {0x8200000cu, IDS_ERR_RESIZEFAILED},
    {0x8007000eu, IDS_ERR_OUTOFMEMORY},
    {0x8876017cu, IDS_ERR_OUTOFVIDEOMEMORY},
    {0x8200000fu, IDS_ERR_NOPREVIEW},
};

// Reverses the speed on one axis when the next step would leave the area.
float BounceSpeed(float position, float size, float speed, float elapsed, LONG low, LONG high)
{
    const float next = position + speed * elapsed;
    // The direction is tested too, so a box already past an edge is not turned back outward. At x
    // = 1610, width 300, speed 192 and 0.1 s, the right side would reach 1929.2; past 1920, the
    // speed becomes -192.
    if (speed > 0 && next + size > high)
        return -speed;
    if (speed < 0 && next < low)
        return -speed;
    return speed;
}
} // namespace

RECT ErrorBox::Bounds() const
{
    return {static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + width),
            static_cast<LONG>(y + height)};
}

UINT ErrorStringId(HRESULT code)
{
    // Codes are compared unsigned, since a failing HRESULT is negative.
    for (const ErrorText& entry : kErrorTexts)
        if (entry.code == static_cast<uint32_t>(code))
            return entry.stringId;
    return IDS_ERR_GENERIC;
}

void PlaceErrorBox(ErrorBox& box, const RECT& area, bool preview)
{
    const float areaWidth = static_cast<float>(area.right - area.left);
    const float areaHeight = static_cast<float>(area.bottom - area.top);
    if (preview)
    {
        box = {static_cast<float>(area.left), static_cast<float>(area.top), areaWidth, areaHeight,
               0.0f, 0.0f};
        return;
    }
    box.width = kBoxWidth;
    box.height = kBoxHeight;
    box.x = (area.left + area.right - kBoxWidth) / 2.0f;
    box.y = (area.top + area.bottom - kBoxHeight) / 2.0f;
    // Speeds are in pixels per second: a 1920-wide area gives 192.
    box.speedX = areaWidth / 10.0f;
    box.speedY = areaHeight / 20.0f;
}

void MoveErrorBoxWithin(ErrorBox& box, const RECT& area, float elapsed)
{
    // Speeds are settled before moving, so the bounce takes effect in this step.
    box.speedX = BounceSpeed(box.x, box.width, box.speedX, elapsed, area.left, area.right);
    box.speedY = BounceSpeed(box.y, box.height, box.speedY, elapsed, area.top, area.bottom);
    box.x += box.speedX * elapsed;
    box.y += box.speedY * elapsed;
}
