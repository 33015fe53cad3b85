#include "sounds/deferred_clip_player.h"

namespace quimbel {

void DeferredClipPlayer::Open() {
  if (!player_) player_ = make_();
}

void DeferredClipPlayer::Play(std::string_view clip_name, SteadyClock::time_point moment) {
  Open();
  player_->Play(clip_name, moment);
}

void DeferredClipPlayer::Plan(SteadyClock::time_point from, SteadyClock::time_point until,
                              std::span<const PlannedStart> starts) {
  Open();
  player_->Plan(from, until, starts);
}

}  // namespace quimbel
