// Stand-ins for the platform types that portable code uses, for the native (non-Windows) build.
// Layouts and semantics follow the Windows and D3DX definitions; include document/platform/Platform.h,
// never this header directly.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = int32_t;
using ULONG = uint32_t;
using BOOL = int;
using FLOAT = float;
using HRESULT = int32_t;
using COLORREF = DWORD;
using D3DCOLOR = DWORD;

// Tests the sign only, so S_FALSE also counts as success; comparing with S_OK is stricter.
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
// Severity goes to bit 31, facility from bit 16, code in the low bits: MAKE_HRESULT(1, 7, 0x57)
// gives 0x80070057, the value of E_INVALIDARG. The fields are not masked, so an oversized code
// would spill into the facility.
#define MAKE_HRESULT(sev, fac, code)                                                         \
    static_cast<HRESULT>((static_cast<uint32_t>(sev) << 31) |                                \
                         (static_cast<uint32_t>(fac) << 16) | static_cast<uint32_t>(code))

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
// The failure codes are written as unsigned values and cast because they exceed the positive range
// of HRESULT; the set top bit makes them negative, which is what FAILED looks for.
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);

// Red is in the lowest byte here, the opposite of D3DCOLOR_ARGB: RGB(255, 128, 0) is 0x000080FF. A
// COLORREF and a D3DCOLOR are both DWORDs, so the compiler does not catch a mix-up.
#define RGB(r, g, b)                                                                         \
    (static_cast<COLORREF>((static_cast<BYTE>(r)) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) | \
                           (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
// The cast to BYTE drops the higher channels, so no mask is needed.
#define GetRValue(c) (static_cast<BYTE>(c))
#define GetGValue(c) (static_cast<BYTE>((c) >> 8))
#define GetBValue(c) (static_cast<BYTE>((c) >> 16))
// Each channel is cut to its low eight bits, not clamped: 256 becomes 0. Opaque 255, 128, 0 gives
// 0xFFFF8000.
#define D3DCOLOR_ARGB(a, r, g, b)                                                            \
    (static_cast<D3DCOLOR>((((a) & 0xff) << 24) | (((r) & 0xff) << 16) | (((g) & 0xff) << 8) | \
                           ((b) & 0xff)))

struct GUID
{
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
// 4 + 2 + 2 + 8 bytes leave no padding; a changed member type stops the build here.
static_assert(sizeof(GUID) == 16, "GUID layout");

inline bool operator==(const GUID& a, const GUID& b)
{
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::equal(a.Data4, a.Data4 + 8, b.Data4);
}
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }

struct POINT
{
    LONG x;
    LONG y;
};

// Edges are signed, and nothing here keeps left below right or top below bottom.
struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct D3DXVECTOR2
{
    float x, y;
    // A plain declaration leaves the components unset, while D3DXVECTOR2() with parentheses zeroes
    // them. The same holds for the other vector, quaternion, matrix and colour types below.
    D3DXVECTOR2() = default;
    D3DXVECTOR2(float vx, float vy) : x(vx), y(vy) {}
    D3DXVECTOR2& operator+=(const D3DXVECTOR2& v) { x += v.x; y += v.y; return *this; }
    D3DXVECTOR2& operator-=(const D3DXVECTOR2& v) { x -= v.x; y -= v.y; return *this; }
    D3DXVECTOR2& operator*=(float f) { x *= f; y *= f; return *this; }
    D3DXVECTOR2& operator/=(float f) { x /= f; y /= f; return *this; }
    D3DXVECTOR2 operator+() const { return *this; }
    D3DXVECTOR2 operator-() const { return {-x, -y}; }
    D3DXVECTOR2 operator+(const D3DXVECTOR2& v) const { return {x + v.x, y + v.y}; }
    D3DXVECTOR2 operator-(const D3DXVECTOR2& v) const { return {x - v.x, y - v.y}; }
    D3DXVECTOR2 operator*(float f) const { return {x * f, y * f}; }
    D3DXVECTOR2 operator/(float f) const { return {x / f, y / f}; }
    // Exact comparison without a tolerance: 0 equals -0, and a NaN equals nothing.
    bool operator==(const D3DXVECTOR2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const D3DXVECTOR2& v) const { return !(*this == v); }
};
// Lets the factor stand on the left as well.
inline D3DXVECTOR2 operator*(float f, const D3DXVECTOR2& v) { return v * f; }

struct D3DXVECTOR3
{
    float x, y, z;
    D3DXVECTOR3() = default;
    D3DXVECTOR3(float vx, float vy, float vz) : x(vx), y(vy), z(vz) {}
    D3DXVECTOR3& operator+=(const D3DXVECTOR3& v) { x += v.x; y += v.y; z += v.z; return *this; }
    D3DXVECTOR3& operator-=(const D3DXVECTOR3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    D3DXVECTOR3& operator*=(float f) { x *= f; y *= f; z *= f; return *this; }
    D3DXVECTOR3& operator/=(float f) { x /= f; y /= f; z /= f; return *this; }
    D3DXVECTOR3 operator+() const { return *this; }
    D3DXVECTOR3 operator-() const { return {-x, -y, -z}; }
    D3DXVECTOR3 operator+(const D3DXVECTOR3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    D3DXVECTOR3 operator-(const D3DXVECTOR3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    D3DXVECTOR3 operator*(float f) const { return {x * f, y * f, z * f}; }
    // A zero divisor is not caught and gives infinities or NaN, so the normalise functions test
    // the length before dividing.
    D3DXVECTOR3 operator/(float f) const { return {x / f, y / f, z / f}; }
    // Exact, as for the 2D vector; SplinePath compares a handle with (0, 0, 0) this way to detect
    // one that was never set.
    bool operator==(const D3DXVECTOR3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const D3DXVECTOR3& v) const { return !(*this == v); }
};
inline D3DXVECTOR3 operator*(float f, const D3DXVECTOR3& v) { return v * f; }

struct D3DXVECTOR4
{
    float x, y, z, w;
    D3DXVECTOR4() = default;
    D3DXVECTOR4(float vx, float vy, float vz, float vw) : x(vx), y(vy), z(vz), w(vw) {}
    bool operator==(const D3DXVECTOR4& v) const
    {
        return x == v.x && y == v.y && z == v.z && w == v.w;
    }
    bool operator!=(const D3DXVECTOR4& v) const { return !(*this == v); }
};

// Plain storage with w last; no quaternion arithmetic is defined here.
struct D3DXQUATERNION
{
    float x, y, z, w;
    D3DXQUATERNION() = default;
    D3DXQUATERNION(float qx, float qy, float qz, float qw) : x(qx), y(qy), z(qz), w(qw) {}
};

struct D3DMATRIX
{
    // Two views of the same 16 floats, stored row by row: _12 is m[0][1] and _41 is m[3][0]. The
    // named members count from 1, the array from 0. The translation of a transform is in _41, _42
    // and _43.
    union
    {
        struct
        {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
};

struct D3DXMATRIX : D3DMATRIX
{
    D3DXMATRIX() = default;
    // Arguments come row by row, so the last four are the row that holds the translation.
    D3DXMATRIX(float m11, float m12, float m13, float m14, float m21, float m22, float m23,
               float m24, float m31, float m32, float m33, float m34, float m41, float m42,
               float m43, float m44)
    {
        _11 = m11; _12 = m12; _13 = m13; _14 = m14;
        _21 = m21; _22 = m22; _23 = m23; _24 = m24;
        _31 = m31; _32 = m32; _33 = m33; _34 = m34;
        _41 = m41; _42 = m42; _43 = m43; _44 = m44;
    }
    // Row first, both counted from 0; the indices are not checked.
    float& operator()(UINT row, UINT col) { return m[row][col]; }
    float operator()(UINT row, UINT col) const { return m[row][col]; }
    D3DXMATRIX operator*(const D3DXMATRIX& other) const;
    // Adds other after the transform already held. The product is complete before it is assigned,
    // so m *= m works.
    D3DXMATRIX& operator*=(const D3DXMATRIX& other) { return *this = *this * other; }
    bool operator==(const D3DXMATRIX& other) const;
    bool operator!=(const D3DXMATRIX& other) const { return !(*this == other); }
};

// A colour of four floats in red, green, blue, alpha order, convertible from and to ARGB.
struct D3DXCOLOR
{
    // Red comes first in memory, while the packed DWORD has alpha in its top byte, so the two
    // forms cannot be copied onto each other byte for byte.
    float r, g, b, a;
    D3DXCOLOR() = default;
    D3DXCOLOR(float cr, float cg, float cb, float ca) : r(cr), g(cg), b(cb), a(ca) {}
    // Explicit, so that an integer does not turn into a colour unnoticed. 0xFFFF8000 gives r 1, g
    // 128 / 255 (about 0.502), b 0 and a 1.
    explicit D3DXCOLOR(DWORD argb)
        : r(((argb >> 16) & 0xff) / 255.0f), g(((argb >> 8) & 0xff) / 255.0f),
          b((argb & 0xff) / 255.0f), a(((argb >> 24) & 0xff) / 255.0f)
    {
    }
    // Clamps and rounds each channel, so a packed colour survives the trip through floats
    // unchanged, while floats outside 0..1 or between two steps do not.
    operator DWORD() const;
    // Compares the floats themselves. Without this operator, == would go through the implicit
    // DWORD conversion and call colours equal that differ only below 8-bit precision.
    bool operator==(const D3DXCOLOR& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const D3DXCOLOR& c) const { return !(*this == c); }
};

constexpr float D3DX_PI = 3.141592654f;
// 180 degrees give D3DX_PI; the matrix functions below take their angles in radians.
inline float D3DXToRadian(float degree) { return degree * (D3DX_PI / 180.0f); }
inline float D3DXToDegree(float radian) { return radian * (180.0f / D3DX_PI); }

inline float D3DXVec2Length(const D3DXVECTOR2* v) { return std::sqrt(v->x * v->x + v->y * v->y); }
inline float D3DXVec3Length(const D3DXVECTOR3* v)
{
    return std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
}
// Saves the square root where lengths are only compared; the limit must then be squared too, so 5
// becomes 25.
inline float D3DXVec3LengthSq(const D3DXVECTOR3* v) { return v->x * v->x + v->y * v->y + v->z * v->z; }
inline float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z;
}
// The functions from here on that take an out pointer return it, so calls can be nested, and they
// accept an input as out. Only D3DXMatrixInverse can return null.
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b);
D3DXVECTOR2* D3DXVec2Normalize(D3DXVECTOR2* out, const D3DXVECTOR2* v);
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v);
D3DXVECTOR3* D3DXVec3Lerp(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, float s);
// For positions: applies the translation and divides by w. The Normal variant below is for
// directions and does neither.
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);
D3DXVECTOR2* D3DXVec2TransformCoord(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m);

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out);
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b);
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z);
D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float x, float y, float z);
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle);
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle);
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle);
D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle);
// The parameters are in the order yaw, pitch, roll, but the rotation rolls first and yaws last.
D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll);
D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m);
// Check the result before using out: a singular matrix gives null and leaves out unwritten.
// determinant may be null when it is not wanted.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m);
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up);
// fovy is vertical and in radians; aspect is width over height.
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovy, float aspect, float zn,
                                       float zf);
// Takes the size of a centred view box; the variant below takes its four edges instead.
D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float w, float h, float zn, float zf);
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t,
                                       float zn, float zf);

// The COM interfaces that portable code holds in DX_ComPtr without calling them: natively no
// object of these kinds is ever made, so every holder stays empty.
struct IUnknown
{
    virtual HRESULT QueryInterface(const GUID& id, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    // Protected and not virtual, so an object cannot be deleted through an interface pointer; its
    // lifetime goes through AddRef and Release.
    ~IUnknown() = default;
};
// This and the empty interfaces below are separate types, so a pointer to one kind cannot be
// passed where another is expected.
struct IDirect3DDevice9 : IUnknown
{
};
struct IDirect3DTexture9 : IUnknown
{
};
struct ID3DXEffect : IUnknown
{
};
struct IDirect3DSurface9 : IUnknown
{
};
struct IDirect3DVertexBuffer9 : IUnknown
{
};
struct IDirect3DIndexBuffer9 : IUnknown
{
};
// Only named in declarations of the picture records; natively no picture is decoded.
struct D3DXIMAGE_INFO;

// The primitive types the batch records name.
enum D3DPRIMITIVETYPE
{
    // The numbers are those of Direct3D 9 and must stay so. A list uses three vertices per
    // triangle; a strip adds a triangle with each vertex after the first two.
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
};
