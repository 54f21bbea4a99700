// The device side of the screen view: its transforms and its black border bands, set and drawn
// on the current device.
#pragma once

#include "document/platform/Platform.h"
#include "show/view/ProjectionState.h"
#include "show/view/ScreenView.h"

// View transform := the view's view matrix, projection transform := its projection.
HRESULT SetViewTransforms(const ScreenView& view);
// World transform := ComposeWorld(object).
HRESULT SetWorldTransform(const ScreenView& view, const D3DXMATRIX& object);
// World, view and projection transforms := those of the projection object.
HRESULT ApplyProjectionTransforms(const ProjectionState& projection);
// The four border bands in opaque black through the view (world := placement); stage 0 takes
// colour and alpha from the diffuse colour while they draw, and from the texture again after.
HRESULT DrawBorders(const ScreenView& view);

// The sizes of render target 0 and of the back buffer of the current device (zeros for what
// cannot be read).
SurfaceSize GetRenderTargetSize();
SurfaceSize GetBackBufferSize();
