/* The version date of the program, the one place it is written (the row of
   0010_s_off.sql carries the first release's date until this runs). A new
   database gets it here; the build reads it for the version the program expects of its
   database (Tzr_dm.VersionText) and for vers of the installer's setup.ini. An
   update script of db/update/ named with a later date brings an installed
   database to that date; raise this date to the latest such script's date. */
UPDATE S_OFF SET VER = DATE '2019-08-26';
