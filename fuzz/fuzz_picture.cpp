// DrawPicture over an arbitrary picture archive: input = x, y, picture number, frame flag,
// set-palette flag, compute flag (2 bytes each), then RESOURCE.PLN. A picture that cannot be
// put ends in the fatal-error stop, which is a normal end here.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "viewer/presentation/pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const fuzzsupport::ScratchScope scope;
  if (!fuzzsupport::StartViewer()) return 0;
  fuzzsupport::Reader in(data, size);
  const zem::i16 x = in.Take16();
  const zem::i16 y = in.Take16();
  const zem::i16 picture = in.Take16();
  const zem::i16 frame = in.Take16();
  const zem::i16 setPalette = in.Take16();
  const zem::i16 compute = in.Take16();
  fuzzsupport::WriteBytes("RESOURCE.PLN", in.Rest());
  try {
    zem::DrawPicture(x, y, picture, frame, setPalette, compute);
  } catch (const platform::headless::RunEnded&) {
  }
  return 0;
}
