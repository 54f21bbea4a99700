// The D3DX maths functions that portable code calls, for the native build. On Windows the same
// names come from d3dx9; these follow its definitions (row vectors, left-handed).
#include "document/platform/Platform.h"

#ifndef _WIN32

// With row vectors the left matrix acts first: v * (a * b) equals (v * a) * b.
D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& other) const
{
    D3DXMATRIX out;
    D3DXMatrixMultiply(&out, this, &other);
    return out;
}

// Compares all 16 elements exactly, with no tolerance; a matrix holding a NaN is not even equal to
// itself.
bool D3DXMATRIX::operator==(const D3DXMATRIX& other) const
{
    return std::equal(&m[0][0], &m[0][0] + 16, &other.m[0][0]);
}

namespace
{
// Maps 0..1 to 0..255, rounding to nearest and clamping outside values: 0.5 gives 127.5 + 0.5 =
// 128.
DWORD ColourChannel(float value)
{
    if (value >= 1.0f)
        return 0xff;
    // The negated test also catches NaN, which would otherwise reach the integer cast.
    if (!(value > 0.0f))
        return 0;
    return static_cast<DWORD>(value * 255.0f + 0.5f);
}

// Places a 3x3 rotation in the upper left of a matrix that moves nothing.
D3DXMATRIX Rows(float m11, float m12, float m13, float m21, float m22, float m23, float m31,
                float m32, float m33)
{
    return D3DXMATRIX(m11, m12, m13, 0, m21, m22, m23, 0, m31, m32, m33, 0, 0, 0, 0, 1);
}
} // namespace

// Packs alpha into the top byte, then red, green and blue: r 1, g 0.5, b 0, a 1 gives 0xFFFF8000.
D3DXCOLOR::operator DWORD() const
{
    return (ColourChannel(a) << 24) | (ColourChannel(r) << 16) | (ColourChannel(g) << 8) |
           ColourChannel(b);
}

D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    // Computed in full before the write, so out may be a or b.
    const D3DXVECTOR3 result(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z,
                             a->x * b->y - a->y * b->x);
    *out = result;
    return out;
}

// A zero vector stays zero instead of being divided by its length. The length is taken before the
// write, so out may be v.
D3DXVECTOR2* D3DXVec2Normalize(D3DXVECTOR2* out, const D3DXVECTOR2* v)
{
    const float length = D3DXVec2Length(v);
    *out = length == 0.0f ? D3DXVECTOR2(0, 0) : *v / length;
    return out;
}

// Same rule for zero as the 2D version; D3DXMatrixLookAtLH relies on being able to normalise in
// place.
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v)
{
    const float length = D3DXVec3Length(v);
    *out = length == 0.0f ? D3DXVECTOR3(0, 0, 0) : *v / length;
    return out;
}

// s is not clamped: 0 gives a, 1 gives b, and values outside that range extrapolate along the
// line.
D3DXVECTOR3* D3DXVec3Lerp(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, float s)
{
    *out = *a + (*b - *a) * s;
    return out;
}

// Treats v as a point with w = 1, which is why the fourth row, the translation, is added unscaled.
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    const D3DXVECTOR4 result(v->x * m->_11 + v->y * m->_21 + v->z * m->_31 + m->_41,
                             v->x * m->_12 + v->y * m->_22 + v->z * m->_32 + m->_42,
                             v->x * m->_13 + v->y * m->_23 + v->z * m->_33 + m->_43,
                             v->x * m->_14 + v->y * m->_24 + v->z * m->_34 + m->_44);
    *out = result;
    return out;
}

// Divides by the resulting w. An affine matrix gives w = 1 and the division changes nothing; under
// a perspective matrix it is the step that makes distant things smaller.
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    D3DXVECTOR4 h;
    D3DXVec3Transform(&h, v, m);
    *out = D3DXVECTOR3(h.x / h.w, h.y / h.w, h.z / h.w);
    return out;
}

// Leaves out the fourth row, so a direction is turned and scaled but never moved. The result is
// not brought back to unit length.
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    const D3DXVECTOR3 result(v->x * m->_11 + v->y * m->_21 + v->z * m->_31,
                             v->x * m->_12 + v->y * m->_22 + v->z * m->_32,
                             v->x * m->_13 + v->y * m->_23 + v->z * m->_33);
    *out = result;
    return out;
}

// Runs the point through the 3D version at z = 0, including its division by w.
D3DXVECTOR2* D3DXVec2TransformCoord(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m)
{
    const D3DXVECTOR3 v3(v->x, v->y, 0.0f);
    D3DXVECTOR3 result;
    D3DXVec3TransformCoord(&result, &v3, m);
    *out = D3DXVECTOR2(result.x, result.y);
    return out;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b)
{
    // Gathered in a local because each element needs whole rows of a and columns of b; out may
    // therefore be either input.
    D3DXMATRIX result;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a->m[row][k] * b->m[k][col];
            result.m[row][col] = sum;
        }
    *out = result;
    return out;
}

// The offset sits in the fourth row, where a row vector's w of 1 picks it up.
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z)
{
    *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float x, float y, float z)
{
    *out = D3DXMATRIX(x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1);
    return out;
}

// A positive quarter turn takes +y to +z.
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    *out = Rows(1, 0, 0, 0, c, s, 0, -s, c);
    return out;
}

// A positive quarter turn takes +z to +x; hence the minus sign in the first row, unlike the other
// two axes.
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    *out = Rows(c, 0, -s, 0, 1, 0, s, 0, c);
    return out;
}

// A positive quarter turn takes +x to +y.
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    *out = Rows(c, s, 0, -s, c, 0, 0, 0, 1);
    return out;
}

// The axis may have any non-zero length, since it is normalised first. For the axis (0, 0, 1) the
// terms reduce to the matrix of D3DXMatrixRotationZ.
D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle)
{
    D3DXVECTOR3 v;
    D3DXVec3Normalize(&v, axis);
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    *out = Rows(t * v.x * v.x + c, t * v.x * v.y + s * v.z, t * v.x * v.z - s * v.y,
                t * v.x * v.y - s * v.z, t * v.y * v.y + c, t * v.y * v.z + s * v.x,
                t * v.x * v.z + s * v.y, t * v.y * v.z - s * v.x, t * v.z * v.z + c);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll)
{
    // Roll is applied first, then pitch, then yaw, the reverse of the parameter order. Changing
    // the order of the product changes the orientation.
    D3DXMATRIX rz, rx, ry;
    D3DXMatrixRotationZ(&rz, roll);
    D3DXMatrixRotationX(&rx, pitch);
    D3DXMatrixRotationY(&ry, yaw);
    *out = rz * rx * ry;
    return out;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m)
{
    // The local keeps the source intact while it is read, so a matrix can be transposed in place.
    D3DXMATRIX result;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            result.m[row][col] = m->m[col][row];
    *out = result;
    return out;
}

// Gives null for a singular matrix, with out and determinant left as they were. The input is
// copied before anything is written, so out may be m; determinant may be null.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m)
{
    // Gauss-Jordan elimination with partial pivoting, in double precision.
    double a[4][8];
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
        {
            // The left half holds the matrix, the right half the identity. The row steps that turn
            // the left into the identity turn the right into the inverse.
            a[row][col] = m->m[row][col];
            a[row][col + 4] = row == col ? 1.0 : 0.0;
        }
    double det = 1.0;
    for (int col = 0; col < 4; ++col)
    {
        // Taking the largest remaining element of the column limits rounding error and avoids a
        // zero pivot where another row has a usable one.
        int pivot = col;
        for (int row = col + 1; row < 4; ++row)
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col]))
                pivot = row;
        // Only an exact zero counts as singular; a nearly singular matrix is still inverted.
        if (a[pivot][col] == 0.0)
            return nullptr;
        if (pivot != col)
        {
            std::swap(a[pivot], a[col]);
            // Swapping two rows flips the sign of the determinant.
            det = -det;
        }
        // The determinant is the product of the pivots, so it must be collected before the row is
        // scaled to 1: a diagonal of 2, 4, 1, 1 gives 8.
        det *= a[col][col];
        const double scale = 1.0 / a[col][col];
        for (double& value : a[col])
            value *= scale;
        // Clears the column above the pivot as well as below, so no back substitution is needed
        // afterwards.
        for (int row = 0; row < 4; ++row)
            if (row != col && a[row][col] != 0.0)
            {
                // Kept in a variable because the loop overwrites a[row][col] when k reaches col.
                const double factor = a[row][col];
                for (int k = 0; k < 8; ++k)
                    a[row][k] -= factor * a[col][k];
            }
    }
    if (determinant)
        *determinant = static_cast<float>(det);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            out->m[row][col] = static_cast<float>(a[row][col + 4]);
    return out;
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up)
{
    // z looks from the eye to the target and x is perpendicular to both up and z. y needs no
    // normalising, being the cross product of two perpendicular unit vectors. The fourth row moves
    // the eye to the origin.
    D3DXVECTOR3 zaxis = *at - *eye, xaxis, yaxis;
    D3DXVec3Normalize(&zaxis, &zaxis);
    D3DXVec3Cross(&xaxis, up, &zaxis);
    D3DXVec3Normalize(&xaxis, &xaxis);
    D3DXVec3Cross(&yaxis, &zaxis, &xaxis);
    *out = D3DXMATRIX(xaxis.x, yaxis.x, zaxis.x, 0, xaxis.y, yaxis.y, zaxis.y, 0, xaxis.z, yaxis.z,
                      zaxis.z, 0, -D3DXVec3Dot(&xaxis, eye), -D3DXVec3Dot(&yaxis, eye),
                      -D3DXVec3Dot(&zaxis, eye), 1);
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovy, float aspect, float zn,
                                       float zf)
{
    // fovy is the full vertical angle in radians: at 90 degrees yScale is 1, and an aspect of 2
    // makes xScale 0.5. After the division by w, which is the view depth, zn lands on 0 and zf on
    // 1.
    const float yScale = 1.0f / std::tan(fovy / 2.0f);
    const float xScale = yScale / aspect;
    *out = D3DXMATRIX(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, zf / (zf - zn), 1, 0, 0,
                      -zn * zf / (zf - zn), 0);
    return out;
}

// The box is centred on the view axis: x from -w/2 to w/2 becomes -1 to 1, and depth zn to zf
// becomes 0 to 1.
D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float w, float h, float zn, float zf)
{
    *out = D3DXMATRIX(2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, 1 / (zf - zn), 0, 0, 0,
                      zn / (zn - zf), 1);
    return out;
}

// Maps l to -1 and r to 1, b to -1 and t to 1. With l = 0, r = 800, t = 0 and b = 600, the point
// (0, 0) goes to (-1, 1), so y runs downwards as in pixel coordinates.
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t,
                                       float zn, float zf)
{
    *out = D3DXMATRIX(2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, 1 / (zf - zn), 0,
                      (l + r) / (l - r), (t + b) / (b - t), zn / (zn - zf), 1);
    return out;
}

#endif
