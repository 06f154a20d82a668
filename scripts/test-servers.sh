#!/usr/bin/env bash
# Starts MariaDB and PostgreSQL on loopback for the database tests and prints
# the environment the tests read (eval "$(scripts/test-servers.sh)").
# A server that cannot be started is left out; its tests then skip.
set -uo pipefail

log=${TMPDIR:-/tmp}/zemv-test-servers.log
: > "$log"

start_mariadb() {
  command -v mariadbd >/dev/null 2>&1 || command -v mysqld >/dev/null 2>&1 || return 1
  if ! mariadb-admin ping >/dev/null 2>&1; then
    mkdir -p /run/mysqld && chown mysql:mysql /run/mysqld 2>/dev/null
    (mariadbd-safe --bind-address=127.0.0.1 >>"$log" 2>&1 &) || return 1
    for _ in $(seq 1 60); do mariadb-admin ping >/dev/null 2>&1 && break; sleep 0.5; done
    mariadb-admin ping >/dev/null 2>&1 || return 1
  fi
  mariadb -e "CREATE DATABASE IF NOT EXISTS zemvtest;
              CREATE USER IF NOT EXISTS 'zemv'@'127.0.0.1' IDENTIFIED BY 'zemvpass';
              CREATE USER IF NOT EXISTS 'zemv'@'localhost' IDENTIFIED BY 'zemvpass';
              GRANT ALL ON zemvtest.* TO 'zemv'@'127.0.0.1';
              GRANT ALL ON zemvtest.* TO 'zemv'@'localhost';
              GRANT ALL ON \`zemvtest\\_%\`.* TO 'zemv'@'127.0.0.1';
              GRANT ALL ON \`zemvtest\\_%\`.* TO 'zemv'@'localhost';
              FLUSH PRIVILEGES;" >>"$log" 2>&1 || return 1
  echo "export ZEMV_TEST_MYSQL='host=127.0.0.1;port=3306;database=zemvtest;user=zemv;password=zemvpass'"
}

start_postgres() {
  command -v pg_lsclusters >/dev/null 2>&1 || return 1
  local ver
  ver=$(pg_lsclusters -h 2>/dev/null | awk 'NR==1{print $1}')
  if [[ -z "$ver" ]]; then
    ver=$(ls /usr/lib/postgresql | sort -n | tail -1)
    pg_createcluster "$ver" main >>"$log" 2>&1 || return 1
  fi
  pg_ctlcluster "$ver" main start >>"$log" 2>&1 || pg_ctlcluster "$ver" main status >/dev/null 2>&1 || return 1
  for _ in $(seq 1 60); do runuser -u postgres -- pg_isready -q -h 127.0.0.1 && break; sleep 0.5; done
  runuser -u postgres -- psql -q -h 127.0.0.1 -c "DO \$\$BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname='zemv') THEN CREATE ROLE zemv LOGIN PASSWORD 'zemvpass'; END IF; END\$\$;" >>"$log" 2>&1 || \
  runuser -u postgres -- psql -q -c "DO \$\$BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname='zemv') THEN CREATE ROLE zemv LOGIN PASSWORD 'zemvpass'; END IF; END\$\$;" >>"$log" 2>&1 || return 1
  runuser -u postgres -- psql -q -tc "SELECT 1 FROM pg_database WHERE datname='zemvtest'" | grep -q 1 || \
    runuser -u postgres -- createdb -O zemv zemvtest >>"$log" 2>&1 || return 1
  echo "export ZEMV_TEST_PGSQL='host=127.0.0.1;port=5432;database=zemvtest;user=zemv;password=zemvpass'"
}

start_mariadb || echo "MariaDB not started (see $log); its tests will skip" >&2
start_postgres || echo "PostgreSQL not started (see $log); its tests will skip" >&2
