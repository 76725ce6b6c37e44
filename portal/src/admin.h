// portal-admin's commands, run against an open store. Generated passwords are written to `out`
// once, for the person running the command to hand over; they are never stored in the clear,
// never written to `err`, and no command takes a password on its command line.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "credentials.h"
#include "store.h"

namespace portal {

inline constexpr const char* ADMIN_USAGE = R"(usage: portal-admin [--db ADDRESS] COMMAND ...
  create-school SCHOOL TEACHER [TEACHER_NAME]   a school and its first teacher
  add-class SCHOOL CLASS
  add-pupil SCHOOL CLASS USERNAME [NAME]
  import-pupils SCHOOL CLASS FILE.csv           columns: username[,name]; a header line is allowed
  reset-password USERNAME                       a new one-time password; ends the user's sessions
  lock LEVEL|all --pupil USERNAME | --class SCHOOL CLASS
  unlock LEVEL|all --pupil USERNAME | --class SCHOOL CLASS
  export-scores SCHOOL [FILE.csv]               every score of the school (standard output by default)
  export-pupil USERNAME [json|csv]              everything kept about one pupil
  remove-pupil USERNAME                         the pupil and everything kept about them
  move-pupil USERNAME CLASS                     to another class of the pupil's school
  rename-class SCHOOL CLASS NEW_NAME
  delete-class SCHOOL CLASS --move-to CLASS | --remove-pupils
  add-teacher SCHOOL USERNAME [NAME] [--admin]  a new one-time password; --admin: a school admin
  remove-teacher USERNAME
  reset-two-factor USERNAME                     a teacher who lost the phone and the recovery codes
  set-retention SCHOOL DAYS                     scores older than DAYS (7-3650) are deleted
  set-time-zone SCHOOL ZONE                     times on the pages in ZONE (say Europe/Zagreb)
  purge                                         delete what every school's retention period ended
  end-year SCHOOL archive|delete [--yes]        a summary, then with --yes: put this year's
                                                classes away, or delete the put-away ones
  audit-log SCHOOL                              what teachers did (the last year)
  migrate                                       bring the database's schema up to date
ADDRESS is an SQLite file (default portal.sqlite) or a postgresql:// address.
)";

// Returns the process exit code: 0 done, 1 refused (with a message on `err`), 2 bad usage.
int run_admin(const std::vector<std::string>& args, Store& store, const Passwords& passwords,
              std::ostream& out, std::ostream& err);

}  // namespace portal
