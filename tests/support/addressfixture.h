#pragma once
// A small two-user address book written into the open test database, for the
// lookups, merge fields and folder tree tests.
//
// u1: root "u1" (1) holding 친구 (2, three contacts) and Co'op (4, none);
//     친구 holds 동창 (3, two contacts); 모임 twice (6 and 7, under Co'op);
//     an orphan folder 고아 (30, depth 1) whose parent 99 does not exist.
//     Contacts: 홍길동 (10, 과장, values), 김[성명] (11), 이 (12, no position)
//     in 친구; " 박지성 " (13, " 팀장 ") and 최 (14) in 동창.
//     Fields in FieldCode order: 가입일 (date), 포인트 (number), 회원등급 (text).
// u2: root "u2" (20) holding its own 친구 (21) and u2전용 (22); contact 23 with
//     values; the table's highest ID, contact 40. Fields u2항목 and 회원등급,
//     with FieldCodes below u1's.

#include <QString>

namespace fixture {
inline constexpr int kRootU1 = 1;
inline constexpr int kFriends = 2;
inline constexpr int kClassmates = 3;
inline constexpr int kCoop = 4;
inline constexpr int kMeetingLow = 6;
inline constexpr int kMeetingHigh = 7;
inline constexpr int kOrphan = 30;
inline constexpr int kHong = 10;
inline constexpr int kKimBracket = 11;
inline constexpr int kOneChar = 12;
inline constexpr int kPark = 13;
inline constexpr int kChoi = 14;
inline constexpr int kRootU2 = 20;
inline constexpr int kFriendsU2 = 21;
inline constexpr int kOnlyU2 = 22;
inline constexpr int kContactU2 = 23;
inline constexpr int kHighestU2 = 40;

// Writes the rows above into gDBCon(); fails the running test on any error.
void SeedAddressBook();

// Count of the user's depth-0 folders.
int RootFolderCount(const QString& userId);
} // namespace fixture
