// The weapon tables and one shot of each kind: input = beam type, torpedo type, firing side,
// beam number, that beam's charge, the target's shield, damage, crew and mass, isPlanet, the
// firing side's owner, leftX, rightX (2 bytes each), the seed (4 bytes), BEAMSPEC.DAT's length
// (2 bytes), BEAMSPEC.DAT, then TORPSPEC.DAT. The screen keeps no pixels (see fuzz_battle.cpp).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/platform.h"
#include "viewer/combat/beams.h"
#include "viewer/combat/random.h"
#include "viewer/combat/torpedoes.h"
#include "viewer/combat/weapon_specs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const fuzzsupport::ScratchScope scope;
  platform::SetPixelsKept(false);
  if (!fuzzsupport::StartViewer()) return 0;
  fuzzsupport::Reader in(data, size);
  const zem::i16 beamType = in.Take16();
  const zem::i16 torpedoType = in.Take16();
  const zem::Side side = (in.Take16() & 1) != 0 ? zem::Side::kRight : zem::Side::kLeft;
  const zem::i16 beam = in.Take16();
  const zem::i16 charge = in.Take16();

  zem::BattleRecordFields r = fuzzsupport::SampleBattles(1)[0];
  const bool right = side == zem::Side::kRight;
  (right ? r.leftShield : r.rightShield) = in.Take16();
  (right ? r.leftDamage : r.rightDamage) = in.Take16();
  (right ? r.leftCrew : r.rightCrew) = in.Take16();
  (right ? r.leftMass : r.rightMass) = in.Take16();
  r.isPlanet = in.Take16();
  (right ? r.rightOwner : r.leftOwner) = in.Take16();
  (right ? r.rightBeamType : r.leftBeamType) = beamType;
  (right ? r.rightTorpedoType : r.leftTorpedoType) = torpedoType;
  zem::leftX = in.Take16();
  zem::rightX = in.Take16();
  r.seed = in.Take32();
  const auto beamLength = static_cast<uint16_t>(in.Take16());
  fuzzsupport::WriteBytes("BEAMSPEC.DAT", in.TakeBytes(beamLength));
  fuzzsupport::WriteBytes("TORPSPEC.DAT", in.Rest());

  zem::BattleRecord = r;
  zem::SeedRandom(r.seed);
  if (beam >= 1 && beam <= zem::kBeamSlots)
    (right ? zem::rightBeamCharge : zem::leftBeamCharge)[beam] = charge;
  try {
    zem::ReadBeamSpec(beamType);
    zem::ReadTorpedoSpec(torpedoType);
    zem::FireBeamAtShip(side, beam);
    zem::LaunchTorpedo(side);
  } catch (const platform::headless::RunEnded&) {
  }
  return 0;
}
