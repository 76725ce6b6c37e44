-- A district's store for the benchmark, in the SQL both back ends take: 100 schools, School 1 of
-- 10,000 pupils and 99 of 100 each, and :SCORES scores spread over all pupils and the four
-- levels (so the big school holds about half of them). Every pupil has the password of
-- "small.pupil", who is in School 2. The schools, classes and two pupils exist already. The
-- scores are from :THEN (30 days before the run), so the server's purge of scores past their
-- school's retention period, run as it starts, keeps them all, and the scores posted in the run
-- are told apart by their day.
WITH RECURSIVE n(k) AS (SELECT 3 UNION ALL SELECT k + 1 FROM n WHERE k < 100)
INSERT INTO schools (name, created_at) SELECT 'School ' || k, 0 FROM n;
INSERT INTO classes (school_id, name) SELECT id, 'All' FROM schools
    WHERE id NOT IN (SELECT school_id FROM classes);
WITH RECURSIVE n(k) AS (SELECT 2 UNION ALL SELECT k + 1 FROM n WHERE k < 10000)
INSERT INTO users (school_id, class_id, role, username, display_name, password_hash, created_at)
    SELECT c.school_id, c.id, 'pupil', 'big' || n.k, 'Big ' || n.k,
           (SELECT password_hash FROM users WHERE username = 'small.pupil'), 0
    FROM n, classes c JOIN schools s ON s.id = c.school_id WHERE s.name = 'School 1';
WITH RECURSIVE n(k) AS (SELECT 2 UNION ALL SELECT k + 1 FROM n WHERE k < 100)
INSERT INTO users (school_id, class_id, role, username, display_name, password_hash, created_at)
    SELECT c.school_id, c.id, 'pupil', 's' || c.school_id || 'p' || n.k, 'Pupil ' || n.k,
           (SELECT password_hash FROM users WHERE username = 'small.pupil'), 0
    FROM n, classes c JOIN schools s ON s.id = c.school_id WHERE s.name <> 'School 1';
CREATE TABLE bench_numbered AS
    SELECT id, ROW_NUMBER() OVER (ORDER BY id) - 1 AS n FROM users WHERE role = 'pupil';
CREATE INDEX bench_numbered_n ON bench_numbered (n);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :SCORES)
INSERT INTO scores (user_id, level, total_run, total_collectibles, total_score, created_at)
    SELECT b.id, 1 + (n.i % 4), (CAST(n.i AS BIGINT) * 2654435761) % 100000, 0,
           (CAST(n.i AS BIGINT) * 2654435761) % 100000, :THEN
    FROM n JOIN bench_numbered b ON b.n = (CAST(n.i AS BIGINT) * 7919) % (SELECT COUNT(*) FROM bench_numbered);
DROP TABLE bench_numbered;
DELETE FROM best_scores;
INSERT INTO best_scores (user_id, school_id, level, best)
    SELECT s.user_id, u.school_id, s.level, MAX(s.total_score) FROM scores s
    JOIN users u ON u.id = s.user_id GROUP BY s.user_id, u.school_id, s.level;
ANALYZE;
