/*
 * Gives each part of the server-status page a fixed objectName string, from the check button and
 * status card to the host, latency, status code and last-checked values. No entry takes an id or
 * index suffix, so tests look each one up by its exact text.
 */
#pragma once

// objectNames of the server-status page.
namespace ObjectNames::AdminServerStatus {
inline constexpr char adminServerStatus[] = "adminServerStatus";
inline constexpr char checkNowButton[] = "checkNowButton";
inline constexpr char checkUnavailableNote[] = "checkUnavailableNote";
inline constexpr char hostValue[] = "hostValue";
inline constexpr char lastCheckedValue[] = "lastCheckedValue";
inline constexpr char latencyValue[] = "latencyValue";
inline constexpr char statusBadge[] = "statusBadge";
inline constexpr char statusCard[] = "statusCard";
inline constexpr char statusCodeValue[] = "statusCodeValue";
inline constexpr char statusDivider[] = "statusDivider";
inline constexpr char statusFootnote[] = "statusFootnote";
} // namespace ObjectNames::AdminServerStatus
