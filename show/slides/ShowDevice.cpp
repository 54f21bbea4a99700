// The device halves of the slide and the slide show: the clip planes of a render-target pass
// and the black fade quad over the viewport.
#include "document/device/CurrentDevice.h"
#include "show/layer/Layer.h"
#include "show/quads/QuadBuffer.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"

struct FadeQuad
{
    QuadBuffer quad;
};

void QN_SlideContainer::DisableClipPlanes()
{
    if (IDirect3DDevice9* device = GetCurrentDevice())
        device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
}

void QN_SlideShow_Light::FadeQuadDeleter::operator()(FadeQuad* quad) const
{
    delete quad;
}

// Black and fully transparent over the whole back buffer.
void QN_SlideShow_Light::CreateFadeQuad()
{
    m_fadeQuad.reset(new FadeQuad);
    ScreenQuad viewport;
    m_fadeQuad->quad.MakeColorQuadRHW(InitFadeQuad(viewport), 0x00000000);
}

void QN_SlideShow_Light::ApplyFadeAlpha()
{
    if (m_fadeQuad)
        m_fadeQuad->quad.SetCornerAlphasRHW(m_fadeAmount, m_fadeAmount, m_fadeAmount, m_fadeAmount);
}

void QN_SlideShow_Light::DrawFadeQuad()
{
    m_currentSlide->Layer()->DrawColorQuad(&m_fadeQuad->quad);
}
