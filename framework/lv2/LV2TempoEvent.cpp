// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/lv2/LV2TempoEvent.h"

#include <lv2/atom/util.h>

namespace
{
// Converts any of the four numeric atom kinds to double after checking that the body is big
// enough. A null atom (the property is absent) or any other type returns false and leaves value
// unchanged.
bool NumberValue(const LV2_Atom* atom, const LV2Urids& u, double& value)
{
  if (!atom)
    return false;
  if (atom->type == u.atomFloat && atom->size >= sizeof(float))
    value = reinterpret_cast<const LV2_Atom_Float*>(atom)->body;
  else if (atom->type == u.atomDouble && atom->size >= sizeof(double))
    value = reinterpret_cast<const LV2_Atom_Double*>(atom)->body;
  else if (atom->type == u.atomInt && atom->size >= sizeof(int32_t))
    value = reinterpret_cast<const LV2_Atom_Int*>(atom)->body;
  else if (atom->type == u.atomLong && atom->size >= sizeof(int64_t))
    value = static_cast<double>(reinterpret_cast<const LV2_Atom_Long*>(atom)->body);
  else
    return false;
  return true;
}
} // namespace

bool ReadTempoEvent(const LV2_Atom_Event& event, const LV2Urids& u, double& bpm)
{
  // Blank is accepted beside Object. The size check keeps the body's otype field inside the event.
  if ((event.body.type != u.atomObject && event.body.type != u.atomBlank) ||
      event.body.size < sizeof(LV2_Atom_Object_Body))
    return false;
  const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&event.body);
  if (object->body.otype != u.timePosition)
    return false;
  const LV2_Atom* tempo = nullptr;
  // Sets tempo to the property with this key, leaving it null when the object has none. The
  // trailing 0 ends the key list.
  lv2_atom_object_get(object, u.timeBeatsPerMinute, &tempo, 0);
  // bpm is written only on success, so a position without a tempo leaves the caller's previous
  // tempo in place.
  return NumberValue(tempo, u, bpm);
}
