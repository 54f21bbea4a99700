// No resource manager without a device: nothing is taken and no target made.
#include "particles/generators/GeneratorResources.h"

bool TakeDocumentImages(const std::vector<QN_ImageFileLink>&, bool, std::vector<ImageTextures>&)
{
    return false;
}

RenderTargetPair* TakeBackBufferSizedPair(const RenderTextureKey&, bool& made)
{
    made = false;
    return nullptr;
}
