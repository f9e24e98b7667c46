#pragma once

// The statements of both stores: SQLite and PostgreSQL read the same text,
// and SQLite numbers `$N` parameters in the order they first appear.
// PostgreSQL runs a handshake (around UpsertPlayer) and a progress batch as
// one statement each, in PostgresStorage.cpp: AssignAbGroup,
// TakeProgressRecord and AddProgressStep are SQLite's alone.
namespace GmServer::StoreSql {

inline constexpr const char* UpsertPlayer =
    "INSERT INTO players (game_id, device_id, platform, environment, user_age, lang, "
    "device_model, device_os, client_version, ref_source, adjust_id, first_seen_ms, "
    "last_seen_ms, handshake_count) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, "
    "$12, $12, 1) ON CONFLICT (game_id, device_id) DO UPDATE SET "
    "platform = excluded.platform, environment = excluded.environment, "
    "user_age = excluded.user_age, lang = excluded.lang, "
    "device_model = excluded.device_model, device_os = excluded.device_os, "
    "client_version = excluded.client_version, ref_source = excluded.ref_source, "
    "adjust_id = excluded.adjust_id, last_seen_ms = excluded.last_seen_ms, "
    "handshake_count = players.handshake_count + 1 RETURNING player_id";

inline constexpr const char* UpsertAdvertiserId =
    "INSERT INTO advertiser_ids (player_id, advertiser_id, updated_ms) VALUES ($1, $2, $3) "
    "ON CONFLICT (player_id) DO UPDATE SET advertiser_id = excluded.advertiser_id, "
    "updated_ms = excluded.updated_ms";

// The stored group wins over a new one, so a player keeps its group.
inline constexpr const char* AssignAbGroup =
    "INSERT INTO ab_assignments (player_id, ab_test_id, ab_test_group, assigned_ms) "
    "VALUES ($1, $2, $3, $4) ON CONFLICT (player_id, ab_test_id) DO NOTHING";

inline constexpr const char* AbGroup =
    "SELECT ab_test_group FROM ab_assignments WHERE player_id = $1 AND ab_test_id = $2";

inline constexpr const char* PlayerOfGame =
    "SELECT 1 FROM players WHERE player_id = $1 AND game_id = $2";

inline constexpr const char* InsertSession =
    "INSERT INTO sessions (player_id, duration_s, rewarded_watched, interstitial_watched, "
    "banner_watched, impression_data, received_ms) VALUES ($1, $2, $3, $4, $5, $6, $7)";

inline constexpr const char* InsertPayment =
    "INSERT INTO payments (player_id, is_subscription, receipt, price, currency, "
    "user_initiated, received_ms) VALUES ($1, $2, $3, $4, $5, $6, $7) RETURNING payment_id";

inline constexpr const char* UpsertPushToken =
    "INSERT INTO push_tokens (player_id, push_token, updated_ms) VALUES ($1, $2, $3) "
    "ON CONFLICT (player_id) DO UPDATE SET push_token = excluded.push_token, "
    "updated_ms = excluded.updated_ms";

inline constexpr const char* UpsertAbTestAttributes =
    "INSERT INTO ab_test_attributes (player_id, ab_test_id, ab_test_group, updated_ms) "
    "VALUES ($1, $2, $3, $4) ON CONFLICT (player_id) DO UPDATE SET "
    "ab_test_id = excluded.ab_test_id, ab_test_group = excluded.ab_test_group, "
    "updated_ms = excluded.updated_ms";

// Returns a row only when the record id is new for the player.
inline constexpr const char* TakeProgressRecord =
    "INSERT INTO progress_records (player_id, record_id, received_ms) VALUES ($1, $2, $3) "
    "ON CONFLICT DO NOTHING RETURNING 1";

inline constexpr const char* AddProgressStep =
    "INSERT INTO progress_tallies (player_id, step_name, status, step_count, "
    "step_duration_s, updated_ms) VALUES ($1, $2, $3, $4, $5, $6) "
    "ON CONFLICT (player_id, step_name, status) DO UPDATE SET "
    "step_count = progress_tallies.step_count + excluded.step_count, "
    "step_duration_s = progress_tallies.step_duration_s + excluded.step_duration_s, "
    "updated_ms = excluded.updated_ms";

inline constexpr const char* InsertPerformance =
    "INSERT INTO performance_reports (game_id, device_model, device_os, quality_setting, "
    "initial_fps, final_fps, received_ms) VALUES ($1, $2, $3, $4, $5, $6, $7)";

}  // namespace GmServer::StoreSql
