/*
 * Fits x and y of a path's points as two separate cubic splines over the point index and samples
 * both at 101 evenly spaced parameters. Build solves a tridiagonal system for the second
 * derivatives and turns them into one polynomial per segment; Evaluate then finds the segment and
 * computes its polynomial. Without smoothing, or with fewer than three points, the points pass
 * through unchanged.
 */
#include "document/paths/NaturalCubicSpline.h"

#include <limits>

namespace
{
constexpr size_t kMinSplinePoints = 3;
constexpr int kSampleSteps = 100;
} // namespace

bool NaturalCubicSpline::Build(const std::vector<double>& x, const std::vector<double>& y)
{
    // Cleared first, so a refused build leaves no earlier curve and Evaluate answers NaN.
    m_nodes.clear();
    const size_t n = x.size();
    if (n < kMinSplinePoints || y.size() != n)
        return false;
    m_nodes.resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        m_nodes[i].a = y[i];
        m_nodes[i].x = x[i];
    }

    // Forward sweep of the tridiagonal system for the second derivatives.
    std::vector<double> alpha(n - 1, 0.0), beta(n - 1, 0.0);
    double a = 0.0, c = 0.0, f = 0.0;
    for (size_t i = 1; i + 1 < n; ++i)
    {
        a = x[i] - x[i - 1];
        const double b = x[i + 1] - x[i];
        c = 2.0 * (a + b);
        f = 6.0 * ((y[i + 1] - y[i]) / b - (y[i] - y[i - 1]) / a);
        const double z = a * alpha[i - 1] + c;
        alpha[i] = -b / z;
        beta[i] = (f - a * beta[i - 1]) / z;
    }
    // The last row of the sweep closes the system, so the end is not forced to zero curvature.
    m_nodes[n - 1].c = (f - a * beta[n - 2]) / (c + a * alpha[n - 2]);
    // Back substitution stops at node 1; node 0 keeps the zero curvature that resize gave it. For
    // y = 0, 1, 0 over x = 0, 1, 2 the last c is -9 / 3.75 = -2.4, and node 1 gets -0.25 x -2.4 -
    // 3 = -2.4.
    for (size_t i = n - 2; i >= 1; --i)
        m_nodes[i].c = alpha[i] * m_nodes[i + 1].c + beta[i];

    for (size_t i = n - 1; i >= 1; --i)
    {
        const double h = x[i] - x[i - 1];
        m_nodes[i].d = (m_nodes[i].c - m_nodes[i - 1].c) / h;
        m_nodes[i].b = h * (2.0 * m_nodes[i].c + m_nodes[i - 1].c) / 6.0 + (y[i] - y[i - 1]) / h;
    }
    return true;
}

// Answers the index of the node that ends the segment, so never 0. During the search x lies above
// node lo and at or below node hi.
size_t NaturalCubicSpline::FindNode(double x) const
{
    const size_t last = m_nodes.size() - 1;
    if (x <= m_nodes[0].x)
        return 1;
    if (x >= m_nodes[last].x)
        return last;
    size_t lo = 0, hi = last;
    while (lo + 1 < hi)
    {
        const size_t mid = lo + (hi - lo) / 2;
        if (x <= m_nodes[mid].x)
            hi = mid;
        else
            lo = mid;
    }
    return hi;
}

double NaturalCubicSpline::Evaluate(double x) const
{
    if (m_nodes.empty())
        return std::numeric_limits<double>::quiet_NaN();
    const Node& s = m_nodes[FindNode(x)];
    // Zero or negative inside the path, as the polynomial is anchored at the segment's end.
    const double dx = x - s.x;
    return s.a + (s.b + (s.c / 2.0 + s.d * dx / 6.0) * dx) * dx;
}

bool PathSplineXY::Build(const std::vector<D3DXVECTOR3>& points)
{
    m_x.clear();
    m_y.clear();
    m_t.clear();
    for (size_t i = 0; i < points.size(); ++i)
    {
        m_x.push_back(points[i].x);
        m_y.push_back(points[i].y);
        m_t.push_back(static_cast<double>(i));
    }
    // The y spline is built even when x fails, so it cannot keep an earlier path's nodes.
    const bool built = m_xSpline.Build(m_t, m_x);
    return m_ySpline.Build(m_t, m_y) && built;
}

void PathSplineXY::Sample(std::vector<D3DXVECTOR3>& out) const
{
    if (m_t.size() < kMinSplinePoints)
        return;
    const double first = m_t.front();
    const double last = m_t.back();
    // t is computed from the step number rather than summed: a running sum of hundredths
    // drifts past the last t and would drop the path's end point.
    for (int k = 0; k <= kSampleSteps; ++k)
    {
        const double t = first + (last - first) * k / kSampleSteps;
        out.emplace_back(static_cast<float>(m_xSpline.Evaluate(t)),
                         static_cast<float>(m_ySpline.Evaluate(t)), 0.0f);
    }
}

void BuildPathSamples(const std::vector<D3DXVECTOR3>& points, bool smooth,
                      std::vector<D3DXVECTOR3>& out)
{
    // points must not be the same vector as out, which is emptied before points is read.
    out.clear();
    if (smooth && points.size() >= kMinSplinePoints)
    {
        PathSplineXY spline;
        spline.Build(points);
        spline.Sample(out);
        return;
    }
    out = points;
}
