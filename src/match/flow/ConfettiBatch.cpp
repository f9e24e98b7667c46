/*
 * Names the fields of a confetti burst, its particle systems and its delay, for the field list.
 */
#include "match/flow/ConfettiBatch.h"

#include "engine/assets/FieldCodec.h"

namespace Game::Scripts::Models {

Engine::FieldList<ConfettiBatch> ConfettiBatch::Fields() {
    return Engine::FieldList<ConfettiBatch>()
        .Add("Confettis", &ConfettiBatch::Confettis)
        .Add("Delay", &ConfettiBatch::Delay);
}

}  // namespace Game::Scripts::Models
