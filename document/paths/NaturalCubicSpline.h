// The cubic spline that smooths a control-point path into sample points, and the pair of
// splines (x over t and y over t) that does it for a path's points.
#pragma once

#include "document/platform/Platform.h"

#include <vector>

// A cubic spline through points with increasing abscissae: zero curvature at the first point,
// free at the last. Each node holds the polynomial of the segment that ends at it.
class NaturalCubicSpline
{
public:
    // Builds the spline through (x[i], y[i]). Needs at least three points and one y per x;
    // otherwise the spline is left empty and false is returned.
    bool Build(const std::vector<double>& x, const std::vector<double>& y);

    // The spline's value at x; beyond the ends the end segments' polynomials extend. NaN when
    // the spline was never built.
    double Evaluate(double x) const;

private:
    struct Node
    {
        double a = 0.0; // value
        double b = 0.0; // first derivative
        double c = 0.0; // second derivative
        double d = 0.0; // third derivative
        double x = 0.0; // abscissa
    };

    size_t FindNode(double x) const;

    std::vector<Node> m_nodes;
};

// Smooths a control-point path: x and y of the points as splines over t = 0, 1, ..., n - 1.
class PathSplineXY
{
public:
    // Builds both splines from the points' x and y; false for fewer than three points.
    bool Build(const std::vector<D3DXVECTOR3>& points);

    // Appends (x(t), y(t), 0) for t from the first to the last point's t in steps of a hundredth
    // of the range; nothing when the splines were not built.
    void Sample(std::vector<D3DXVECTOR3>& out) const;

private:
    NaturalCubicSpline m_xSpline;
    NaturalCubicSpline m_ySpline;
    std::vector<double> m_x;
    std::vector<double> m_y;
    std::vector<double> m_t;
};

// The sample points of a control-point path: the smoothed curve when smooth is set and there
// are more than two points, otherwise the points themselves. Replaces out's contents.
void BuildPathSamples(const std::vector<D3DXVECTOR3>& points, bool smooth,
                      std::vector<D3DXVECTOR3>& out);
